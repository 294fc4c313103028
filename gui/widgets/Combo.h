// A skinned drop-down selector: a display part showing the chosen item's text, an arrow
// part that opens the pop-up list, and for the unit selector a text part that the user
// renames in place. Items are texts with integer values; the view reads and sets the
// selector by value, and hears a user's choice as WM_COMMAND / CBN_SELCHANGE (posted).
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

#include "gui/MessageTarget.h"
#include "gui/widgets/TextFormat.h"
#include "gui/widgets/Window.h"

namespace Calyxon::GUI {

class SkinBitmap;

class Button;
class ComboList;
class FontControl;
class InlineEdit;

class Combo : public Window, public MessageTarget {
 public:
  using Edit = InlineEdit;

  static constexpr int kArrowPartId = 77;
  static constexpr int kTextPartId = 78;
  static constexpr int kEditorId = 42;
  static constexpr int kRenameLimit = 40;

  explicit Combo(QWidget* parent = nullptr, int controlId = 0);
  ~Combo() override;

  // Builds the parts over the selector's current rectangle. textStripId 0 = no text part
  // (the arrow part covers everything and shows the choice); disabledStripId 0 = the
  // arrow part keeps its look while disabled. False at the first strip that cannot be
  // loaded, or without a font; the selector then lacks the parts not yet built.
  [[nodiscard]] bool Init(int listStripId, const FontControl* font, int buttonStripId,
                          int textStripId = 0, int disabledStripId = 0);

  int AddItem(const QString& text, std::int32_t value);
  // Empties the items; the selection index and the displayed text stay as they were.
  void Clear();

  // Shows item `index` (−1 = none, empty text) and repaints the display, also for the
  // current index. When the index changes it is stored and, with `notify`, CBN_SELCHANGE is
  // posted to the parent. Indexes outside −1 … count − 1 change nothing. Returns the
  // selection index after the call.
  virtual int Select(int index, bool notify);
  // Selects the first item with `value`, never notifying; false when no item has it.
  [[nodiscard]] bool SelectValue(std::int32_t value);
  // Selects the first item whose value is ≥ `value`, else the last; no notification.
  void SelectFirstAtLeast(std::int32_t value);

  std::int32_t GetSelectedValue() const;
  std::int32_t GetValueAt(int index) const;
  [[nodiscard]] bool GetItemText(int index, QString& text) const;
  int GetSelection() const { return selection_; }
  int GetCount() const { return static_cast<int>(values_.size()); }

  // The colour of the chosen item's text in the display.
  void SetTextColor(COLORREF color);

  // The parts, for tooltips (the view puts a selector's tooltip on its arrow part). The
  // text part and the editor exist only on a selector built with a text strip.
  Button* ArrowPart() const { return arrow_; }
  Button* TextPart() const { return textPart_; }
  Button* Display() const { return display_; }
  Edit* Editor() const { return editor_; }

  // What a click on the arrow part does: opens the pop-up list and returns at once; the
  // user's choice arrives later through Select. Nothing happens while a list is open.
  void OpenList();
  // The same from the keyboard: the list opens with the chosen item highlighted, for the
  // arrow keys to move from.
  void OpenListFromKeyboard();
  // The open pop-up list; null when none is open.
  ComboList* OpenedList() const;

  LRESULT OnMessage(const Message& message) override;

  // For the pop-up list.
  const SkinBitmap* ListStrip() const { return listStrip_; }
  const FontControl* Font() const { return font_; }
  const QStringList& ItemTexts() const { return texts_; }

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // Alt+Down, F4 or Space open the list; F2 renames on a selector with a text part.
  void keyPressEvent(QKeyEvent* event) override;

  int ButtonStripId() const { return buttonStripId_; }
  // The common part of Select after a subclass has shown the item its own way.
  int StoreSelection(int index, bool notify);
  bool IsAcceptedIndex(int index) const { return index >= -1 && index < GetCount(); }

 private:
  void StartRename();
  void EndRename();
  // Gives the rename editor the text part's face and its text colour.
  void MatchEditorToTextPart(COLORREF color);

  QStringList texts_;
  std::vector<std::int32_t> values_;
  Button* arrow_ = nullptr;
  Button* textPart_ = nullptr;
  Button* display_ = nullptr;
  Edit* editor_ = nullptr;
  QPointer<ComboList> list_;
  const FontControl* font_ = nullptr;
  const SkinBitmap* listStrip_ = nullptr;
  const SkinBitmap* textStrip_ = nullptr;
  int selection_ = -1;
  std::uint32_t textFormat_ = DT_VCENTER | DT_SINGLELINE;
  int buttonStripId_ = 0;
  int disabledStripId_ = 0;
};

}  // namespace Calyxon::GUI
