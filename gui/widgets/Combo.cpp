/*
 * Builds a selector from child Buttons and keeps its items as parallel lists of texts and values.
 * Init must succeed first, as it creates the parts that show the choice and receive clicks. Clicks
 * on the parts come back through OnMessage, which opens the list or starts a rename. A choice goes
 * through Select, which updates the display, and then StoreSelection, which keeps the index and
 * tells the parent. A rename ends in EndRename, which changes the item's text but not its value.
 */
#include "gui/widgets/Combo.h"

#include <QEvent>
#include <QKeyEvent>

#include "gui/widgets/Button.h"
#include "gui/widgets/ComboList.h"
#include "gui/widgets/FontControl.h"
#include "gui/widgets/InlineEdit.h"
#include "gui/widgets/SkinBitmapCache.h"

namespace Calyxon::GUI {

// The parts cover the whole selector; it never draws anything itself.
Combo::Combo(QWidget* parent, int controlId) : Window(parent, controlId) {
  // The selector takes the focus as one control; its parts draw its focus ring.
  setFocusPolicy(Qt::StrongFocus);
}

Combo::~Combo() = default;

bool Combo::Init(int listStripId, const FontControl* font, int buttonStripId, int textStripId,
                 int disabledStripId) {
  SkinBitmapCache& cache = SkinBitmapCache::Instance();
  listStrip_ = cache.LoadSkinBitmap(listStripId);
  // Both checks come before any part is built, so after a failure here display_ is still null and
  // Select stores the index without showing it.
  if (!listStrip_) return false;
  if (!font) return false;
  buttonStripId_ = buttonStripId;
  disabledStripId_ = disabledStripId;
  font_ = font;

  if (textStripId != 0) {
    const SkinBitmap* textStrip = cache.LoadSkinBitmap(textStripId);
    if (!textStrip) return false;
    // The strip's width divides the selector: with a strip 180 wide in a selector 200 wide, the
    // text part covers x 0 to 179 and the arrow gets the remaining 20 pixels.
    const int textWidth = textStrip->width();
    textPart_ = new Button(this, kTextPartId);
    textPart_->SetPartOfParent(true);
    textPart_->setGeometry(0, 0, textWidth, height());
    textPart_->SetFont(font_);
    textPart_->show();
    textPart_->Load(textStripId, Push);
    display_ = textPart_;
    editor_ = new Edit(this, kEditorId);
    editor_->setGeometry(textPart_->geometry());
    editor_->setMaxLength(kRenameLimit);
    editor_->onEnded = [this] { EndRename(); };
    arrow_ = new Button(this, kArrowPartId);
    arrow_->SetPartOfParent(true);
    arrow_->setGeometry(textWidth, 0, width() - textWidth, height());
    arrow_->show();
    textPart_->SetTextFormat(textFormat_);
    if (font_->GetFont()) editor_->setFont(*font_->GetFont());
    textStrip_ = textStrip;
    // This returns early unless editor_ and textStrip_ are set, so it has to follow both
    // assignments. Colour 0 matches a Button's initial label colour.
    MatchEditorToTextPart(0);
  } else {
    arrow_ = new Button(this, kArrowPartId);
    arrow_->SetPartOfParent(true);
    arrow_->setGeometry(rect());
    arrow_->show();
    display_ = arrow_;
  }

  arrow_->SetFont(font_);
  const bool loaded = arrow_->Load(buttonStripId_, Push);
  arrow_->SetTextFormat(textFormat_);
  arrow_->update();
  return loaded;
}

// Both lists grow together, so one index serves for text and value; the new item's index is
// returned.
int Combo::AddItem(const QString& text, std::int32_t value) {
  texts_.append(text);
  values_.push_back(value);
  return GetCount() - 1;
}

void Combo::Clear() {
  texts_.clear();
  values_.clear();
}

int Combo::Select(int index, bool notify) {
  if (!IsAcceptedIndex(index)) return selection_;
  if (display_) {
    display_->SetText(index == -1 ? QString() : texts_[index]);
    display_->update();
  }
  return StoreSelection(index, notify);
}

int Combo::StoreSelection(int index, bool notify) {
  // Clear keeps the index, so with item 2 selected, refilling and calling Select(2, true)
  // refreshes the text but posts nothing.
  if (index != selection_) {
    selection_ = index;
    AnnounceValueChange();
    if (notify)
      PostToParent(WM_COMMAND, MakeWParam(static_cast<std::uint32_t>(ControlId()), CBN_SELCHANGE),
                   Handle());
  }
  return selection_;
}

// Goes through the virtual Select, so subclasses that show pictures or another strip update as
// well.
bool Combo::SelectValue(std::int32_t value) {
  for (int i = 0; i < GetCount(); ++i) {
    if (values_[static_cast<size_t>(i)] == value) {
      Select(i, false);
      return true;
    }
  }
  return false;
}

// Takes the first match in list order, so the result is the nearest value only when the items
// ascend. With 2000, 3000 and 4000, asking for 2500 selects 3000 and asking for 5000 selects 4000.
void Combo::SelectFirstAtLeast(std::int32_t value) {
  if (GetCount() == 0) return;
  for (int i = 0; i < GetCount(); ++i) {
    if (values_[static_cast<size_t>(i)] >= value) {
      Select(i, false);
      return;
    }
  }
  Select(GetCount() - 1, false);
}

// Gives -1 when nothing is selected, but 0 when the kept index is beyond the items, as it can be
// after Clear.
std::int32_t Combo::GetSelectedValue() const {
  if (selection_ == -1) return -1;
  return GetValueAt(selection_);
}

std::int32_t Combo::GetValueAt(int index) const {
  if (index < 0 || index >= GetCount()) return 0;
  return values_[static_cast<size_t>(index)];
}

bool Combo::GetItemText(int index, QString& text) const {
  if (index < 0 || index >= GetCount()) return false;
  text = texts_[index];
  return true;
}

void Combo::SetTextColor(COLORREF color) {
  if (!display_) return;
  // Both frames get the colour, so the label looks the same whichever one is drawn.
  display_->SetTextColorOff(color);
  display_->SetTextColorOn(color);
  display_->update();
  if (display_ == textPart_) MatchEditorToTextPart(color);
}

void Combo::MatchEditorToTextPart(COLORREF color) {
  if (!editor_ || !textStrip_) return;
  // The editor sits one pixel inside the text part (see StartRename).
  const QRect covered = QRect(QPoint(0, 0), textPart_->size()).adjusted(1, 1, -1, -1);
  editor_->MatchDisplay(textStrip_->Copy(covered, devicePixelRatioF()), ColorFromColorRef(color));
}

void Combo::OpenList() {
  // list_ is a QPointer and turns null by itself when the list is deleted, so the selector can
  // open again without being told of the close.
  if (list_) return;
  list_ = ComboList::Open(*this);
}

void Combo::OpenListFromKeyboard() {
  if (list_) return;
  // Open checks the range, so an index of -1 simply lights no row.
  list_ = ComboList::Open(*this, selection_);
}

void Combo::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Arrow keys can arrive with the keypad flag set, which would defeat the exact modifier
  // comparisons below.
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const bool opens = key == Qt::Key_F4 || (key == Qt::Key_Space && modifiers == Qt::NoModifier) ||
                     (key == Qt::Key_Down && modifiers == Qt::AltModifier);
  if (opens) {
    OpenListFromKeyboard();
    return;
  }
  if (key == Qt::Key_F2 && textPart_) {
    StartRename();
    return;
  }
  Window::keyPressEvent(event);
}

ComboList* Combo::OpenedList() const { return list_.data(); }

LRESULT Combo::OnMessage(const Message& m) {
  if (m.message != WM_COMMAND || HiWord(m.wParam) != BN_CLICKED) return 0;
  switch (LoWord(m.wParam)) {
    case kArrowPartId:
      OpenList();
      break;
    case kTextPartId:
      StartRename();
      break;
    default:
      break;
  }
  return 0;
}

void Combo::changeEvent(QEvent* event) {
  Window::changeEvent(event);
  // The enabled state can change before Init has built the arrow part.
  if (event->type() != QEvent::EnabledChange || !arrow_) return;
  if (!isEnabled()) {
    // Load replaces only the strip, so a choice shown on the arrow part keeps its text.
    if (disabledStripId_ != 0) arrow_->Load(disabledStripId_, Push);
  } else {
    arrow_->Load(buttonStripId_, Push);
  }
  update();
}

void Combo::paintEvent(QPaintEvent*) {}

void Combo::StartRename() {
  if (!editor_ || !textPart_) return;
  // Leaves a one-pixel rim of the text part visible: a part of 180 by 24 gets an editor of 178 by
  // 22. MatchEditorToTextPart copies the same area as its background.
  editor_->setGeometry(textPart_->geometry().adjusted(1, 1, -1, -1));
  editor_->Begin(textPart_->Text());
}

void Combo::EndRename() {
  if (!editor_ || !textPart_ || editor_->WasCancelled()) return;
  const QString text = editor_->text();
  // An empty or unchanged name counts as no rename, so the old text stays and nothing is posted.
  if (text == textPart_->Text() || text.isEmpty()) return;
  // The items may have been cleared or replaced while the editor was open, so the index is checked
  // again before it is used.
  if (selection_ < 0 || selection_ >= GetCount()) return;
  texts_[selection_] = text;
  textPart_->SetText(text);
  // Here wParam holds the item index and lParam the control id, unlike WM_COMMAND, where the id is
  // in wParam.
  PostToParent(WM_APP_ITEM_RENAMED, static_cast<WPARAM>(selection_),
               MakeLParam(static_cast<std::uint32_t>(ControlId()), 0));
}

}  // namespace Calyxon::GUI
