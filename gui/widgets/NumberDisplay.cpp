/*
 * Shows a value as text and runs the edit that replaces it. A click opens the editor, changes to
 * its text pass through Tidy, and its end leads through Parse to SetValue, which clamps, stores
 * and re-formats. The derived displays plug in their own UpdateText, Tidy and Parse, which have to
 * agree on one notation. Init must come before the first click, as the editor needs its font.
 */
#include "gui/widgets/NumberDisplay.h"

#include <algorithm>

#include "gui/widgets/FontControl.h"
#include "gui/widgets/InlineEdit.h"
#include "gui/widgets/NumberText.h"
#include "gui/widgets/SkinBitmapCache.h"

namespace Calyxon::GUI {

NumberDisplay::NumberDisplay(QWidget* parent, int controlId) : Button(parent, controlId) {}

bool NumberDisplay::Init(const FontControl* font, int backgroundStripId) {
  if (!font) return false;
  editFont_ = font;
  SetFont(font);
  return Load(backgroundStripId, Push);
}

bool NumberDisplay::SetRange(std::int32_t minimum, std::int32_t maximum) {
  if (!NumericControl::SetRange(minimum, maximum)) return false;
  SetEditLimit(
      static_cast<int>(std::max(FormatPlain(minimum).size(), FormatPlain(maximum).size())));
  return SetValue(GetValue());
}

void NumberDisplay::SetEditLimit(int characters) {
  editLimit_ = characters;
  if (editor_) editor_->setMaxLength(editLimit_);
}

void NumberDisplay::MakeEditor() {
  editor_ = new Edit(this, kEditorId);
  editor_->setGeometry(rect().adjusted(1, 1, -1, -1));
  editor_->setAlignment(Qt::AlignCenter);
  if (editLimit_ > 0) editor_->setMaxLength(editLimit_);
  if (editFont_->GetFont()) editor_->setFont(*editFont_->GetFont());
  editor_->onEnded = [this] { EndEdit(); };
  // Connected before Begin sets the text, so the opening text is tidied too: a microphone gain
  // shown as 40.00 opens as 40.
  QObject::connect(editor_, &QLineEdit::textChanged, editor_,
                   [this](const QString& text) { OnTextChanged(text); });
}

bool NumberDisplay::SetValue(std::int32_t value) {
  const bool changed = NumericControl::SetValue(value);
  // Done even for an unchanged value: after SetRange the same value may need another text, because
  // the volume display writes the minimum as -INF.
  UpdateText();
  if (changed) AnnounceValueChange();
  return changed;
}

void NumberDisplay::UpdateText() { SetText(FormatPlain(GetValue())); }

QString NumberDisplay::Tidy(const QString& text) const { return TidyPlain(text); }

std::int32_t NumberDisplay::Parse(const QString& text) const { return ParsePlain(text); }

void NumberDisplay::OnClicked() {
  // The display's own click opens the editor; it never reaches the view.
  if (!editFont_) return;
  if (!editor_) MakeEditor();
  // The editor takes the display's face and text colour as they are now: the view sets
  // the colour after Init.
  if (Strip())
    editor_->MatchDisplay(Strip()->Copy(editor_->geometry(), devicePixelRatioF()),
                          ColorFromColorRef(TextColorOff()));
  editor_->Begin(Text());
}

void NumberDisplay::OnTextChanged(const QString& text) {
  if (tidying_) return;
  const QString tidy = Tidy(text);
  if (tidy == text) return;
  // setText emits textChanged at once and would come back in here; the flag stops that. Selecting
  // all lets the next key replace the corrected text, such as the 0 that an emptied plain number
  // turns into.
  tidying_ = true;
  editor_->setText(tidy);
  editor_->selectAll();
  tidying_ = false;
}

void NumberDisplay::EndEdit() {
  if (editor_->WasCancelled()) return;
  // SetValue clamps what was typed, and a result equal to the old value posts nothing. A negative
  // value travels as its 32-bit pattern, −5 as 0xFFFFFFFB.
  if (SetValue(Parse(editor_->text())))
    PostToParent(WM_APP_NUMBER_ENTERED, static_cast<WPARAM>(static_cast<std::uint32_t>(GetValue())),
                 MakeLParam(static_cast<std::uint32_t>(ControlId()), 0));
}

void MicNumber::UpdateText() { SetText(FormatWholeDb(GetValue())); }

bool MixNumber::SetRange(std::int32_t minimum, std::int32_t maximum) {
  if (!NumericControl::SetRange(minimum, maximum)) return false;
  // Room for a two-digit gain with sign and quarter step, such as -20.50.
  SetEditLimit(kEditLimit);
  UpdateText();
  return true;
}

void MixNumber::UpdateText() { SetText(FormatMixGain(GetValue(), GetMinimum())); }
QString MixNumber::Tidy(const QString& text) const { return TidyMixGain(text); }
std::int32_t MixNumber::Parse(const QString& text) const {
  return ParseMixGain(text, GetMinimum(), GetMaximum());
}

void VolNumber::UpdateText() { SetText(FormatVolume(GetValue(), GetMinimum())); }
QString VolNumber::Tidy(const QString& text) const { return TidyVolume(text); }
std::int32_t VolNumber::Parse(const QString& text) const {
  return ParseVolume(text, GetMinimum(), GetMaximum());
}

void PanNumber::UpdateText() { SetText(FormatPan(GetValue())); }
QString PanNumber::Tidy(const QString& text) const { return TidyPan(text); }
std::int32_t PanNumber::Parse(const QString& text) const { return ParsePan(text); }

}  // namespace Calyxon::GUI
