// Vertical faders: a track picture with a thumb the user drags. Slider itself knows only
// thumb positions (0 at the top … travel − 1); each kind maps positions to values.
// Reports WM_VSCROLL (sent): SB_THUMBTRACK while the value changes during a drag and
// SB_THUMBPOSITION at every release, the value in the high word.
//
// Beyond the pointer: the keys (Up/Right and Down/Left a step, PageUp/PageDown a coarse
// step, Home/End the ends), the wheel (a step per notch, Shift a fine one), Ctrl or Shift
// held while dragging (a quarter of the speed) and a double click (back to the fader's
// reset point, where it has one) each report one SB_THUMBPOSITION with the new value, so
// they reach the unit the way a release does.
#pragma once

#include <QRect>
#include <optional>

#include "gui/widgets/NumericControl.h"
#include "gui/widgets/Window.h"
#include "res/ResourceIds.h"

namespace Calyxon::GUI {

class SkinBitmap;

class Slider : public Window, public NumericControl {
 public:
  static constexpr int kTrackStripId = Res::kBitmapFaderTrack;

  explicit Slider(QWidget* parent = nullptr, int controlId = 0);

  // Takes the thumb strip, then the track; the thumb sits centred on the track at the top.
  [[nodiscard]] bool Load(int thumbStripId);

  // Ignored (false) while the user drags; otherwise clamps, stores and moves the thumb to
  // the value's position (repainting when it moved), returning true also for an unchanged
  // value.
  bool SetValue(std::int32_t value) override;

  virtual int PositionFromValue(std::int32_t value) const = 0;
  virtual std::int32_t ValueFromPosition(int position) const = 0;

  // The value `steps` steps of `size` away from `value` (up is positive), inside the range.
  virtual std::int32_t Stepped(std::int32_t value, int steps, StepSize size) const = 0;
  // Where a double click puts the fader; none for a fader without such a point.
  virtual std::optional<std::int32_t> ResetValue() const { return std::nullopt; }

  int Travel() const { return travel_; }
  int ThumbTop() const { return thumb_.top(); }
  bool IsDragging() const { return dragging_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void Report(std::uint16_t code);
  // Moves to `value` as the keys, the wheel and the reset do, reporting when it changed.
  void MoveTo(std::int32_t value);
  void Store(std::int32_t value);

  const SkinBitmap* track_ = nullptr;
  const SkinBitmap* thumbImage_ = nullptr;
  QRect thumb_;
  bool captured_ = false;
  bool dragging_ = false;
  int grabOffset_ = 0;
  int travel_ = 0;
  // A fine drag moves the thumb by a quarter of the pointer's movement from here.
  double fineTop_ = 0;
  int lastPointerY_ = 0;
  int wheelAngle_ = 0;
};

// Microphone gain (dB): three pixels per step, the lowest gain at the bottom.
class MicSlider : public Slider {
 public:
  using Slider::Slider;
  int PositionFromValue(std::int32_t value) const override;
  std::int32_t ValueFromPosition(int position) const override;
  // One decibel a step, six a coarse one.
  std::int32_t Stepped(std::int32_t value, int steps, StepSize size) const override;
};

// Instrument gain: the same mapping as the microphone fader.
class InstSlider : public MicSlider {
 public:
  using MicSlider::MicSlider;
};

// Mixer gain in 1/256 dB, along the fader gain table (0 dB at the top, off at the bottom).
class MixSlider : public Slider {
 public:
  using Slider::Slider;
  int PositionFromValue(std::int32_t value) const override;
  std::int32_t ValueFromPosition(int position) const override;
  // A decibel a step (at least one position of the table), one position of the table a
  // fine step, six decibels a coarse one; off lies below the table's lowest gain.
  std::int32_t Stepped(std::int32_t value, int steps, StepSize size) const override;
  // 0 dB.
  std::optional<std::int32_t> ResetValue() const override { return 0; }
};

}  // namespace Calyxon::GUI
