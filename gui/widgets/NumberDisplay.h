// Small read-outs that show a value as text and take a typed one in place: a click opens
// an editor over the display, the text is tidied while typed, and when the editor closes
// the text is read back, stored and, when it changed the value, posted to the parent as
// WM_APP_NUMBER_ENTERED (wParam the value, lParam the control id).
#pragma once

#include "gui/widgets/Button.h"
#include "gui/widgets/NumericControl.h"

namespace Calyxon::GUI {

class InlineEdit;

class NumberDisplay : public Button, public NumericControl {
 public:
  using Edit = InlineEdit;
  static constexpr int kEditorId = 42;

  explicit NumberDisplay(QWidget* parent = nullptr, int controlId = 0);

  // Takes the font of the text and of the editor, and the background strip; false without
  // a font or when the strip cannot be loaded.
  [[nodiscard]] bool Init(const FontControl* font, int backgroundStripId);

  // Stores the range, limits the editor to the longer of the two bounds' texts, then
  // re-clamps and re-formats through SetValue. False for a refused range (maximum below
  // minimum) and also when the value did not move, so the result is no failure report.
  bool SetRange(std::int32_t minimum, std::int32_t maximum) override;
  // Clamps, stores and re-formats; true when the value changed. Never reports.
  bool SetValue(std::int32_t value) override;

  // Formats the value into the shown text.
  virtual void UpdateText();

  // The editor over the display, made when the first edit starts (null before): a page
  // of displays costs no editor widgets until one is used.
  Edit* Editor() const { return editor_; }

 protected:
  void OnClicked() override;

  // The replacement for a text being typed (the text itself when it is fine).
  virtual QString Tidy(const QString& text) const;
  // The value of the text when the editor closes.
  virtual std::int32_t Parse(const QString& text) const;
  // The most characters the editor takes, now or once it is made.
  void SetEditLimit(int characters);

 private:
  void OnTextChanged(const QString& text);
  void EndEdit();
  void MakeEditor();

  const FontControl* editFont_ = nullptr;
  Edit* editor_ = nullptr;
  int editLimit_ = 0;  // 0: QLineEdit's own
  bool tidying_ = false;
};

// Microphone gain in dB.
class MicNumber : public NumberDisplay {
 public:
  using NumberDisplay::NumberDisplay;
  void UpdateText() override;
};

// Instrument gain in dB.
class InstNumber : public MicNumber {
 public:
  using MicNumber::MicNumber;
};

// Mixer gain: quarter decibels, "-INF" for off.
class MixNumber : public NumberDisplay {
 public:
  static constexpr int kEditLimit = 6;
  using NumberDisplay::NumberDisplay;
  // Stores the range and re-formats, without re-clamping the value.
  bool SetRange(std::int32_t minimum, std::int32_t maximum) override;
  void UpdateText() override;

 protected:
  QString Tidy(const QString& text) const override;
  std::int32_t Parse(const QString& text) const override;
};

// Master volume: whole decibels, "-INF" for off.
class VolNumber : public NumberDisplay {
 public:
  using NumberDisplay::NumberDisplay;
  void UpdateText() override;

 protected:
  QString Tidy(const QString& text) const override;
  std::int32_t Parse(const QString& text) const override;
};

// Pan and balance positions.
class PanNumber : public NumberDisplay {
 public:
  using NumberDisplay::NumberDisplay;
  void UpdateText() override;

 protected:
  QString Tidy(const QString& text) const override;
  std::int32_t Parse(const QString& text) const override;
};

}  // namespace Calyxon::GUI
