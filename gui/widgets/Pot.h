// Rotary knobs turned by dragging around their centre: pan and balance (Pot) and the
// master volume (MasterVolKnob, a BigKnob whose 29 frames span four strips). A fixed
// angular sweep covers the whole range. Reports WM_HSCROLL (sent): SB_THUMBTRACK on every
// move of a drag and SB_THUMBPOSITION at every release, the value in the high word.
// The keys (Up/Right, Down/Left a step; PageUp/PageDown ten, or six decibels on the master
// volume; Home/End the ends), the wheel (a step per notch), a double click (a pan back to
// its centre) each report one SB_THUMBPOSITION; Ctrl or Shift held while dragging turns the
// knob at a quarter of the speed.
#pragma once

#include <QPointF>
#include <array>
#include <optional>

#include "gui/widgets/NumericControl.h"
#include "gui/widgets/Window.h"
#include "res/ResourceIds.h"

namespace Calyxon::GUI {

class SkinBitmap;

// The pointer's angle around `centre`, clockwise from straight up, in half-turns:
// up 0, right 0.5, left −0.5, down 1; the result lies in (−1, 1].
double PointerAngle(QPointF centre, QPointF pointer);

class Pot : public Window, public NumericControl {
 public:
  static constexpr int kStripId = Res::kBitmapPanKnob;

  explicit Pot(QWidget* parent = nullptr, int controlId = 0);

  [[nodiscard]] virtual bool Load();
  // The angle, in half-turns, that turns the knob from minimum to maximum.
  void SetSweep(double halfTurns) { sweep_ = halfTurns; }
  double Sweep() const { return sweep_; }

  // Clamps and stores, repainting on a change; accepted also during a drag.
  bool SetValue(std::int32_t value) override;

  // The frame shown for a fraction 0 … 1 of the range; a BigKnob also picks its strip.
  virtual int FrameFromFraction(double fraction);
  // The frame the current value shows.
  int CurrentFrame();
  bool IsDragging() const { return dragging_; }

  // The value `steps` steps of `size` away from `value` (clockwise is positive).
  virtual std::int32_t Stepped(std::int32_t value, int steps, StepSize size) const;
  // Where a double click turns the knob: the centre of a range around 0 (a pan or a
  // balance); none otherwise.
  virtual std::optional<std::int32_t> ResetValue() const;

 protected:
  virtual void Notify(std::uint16_t code);

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

  // Turns to `value` as the keys, the wheel and the reset do, reporting when it changed.
  void MoveTo(std::int32_t value);

  const SkinBitmap* currentStrip_ = nullptr;
  int frameCount_ = 0;
  QPointF centre_;

 private:
  double sweep_ = 1.6;
  double lastAngle_ = 0;
  bool captured_ = false;
  bool dragging_ = false;
  int wheelAngle_ = 0;
  double fineSteps_ = 0;
};

class BigKnob : public Pot {
 public:
  static constexpr std::array<int, 4> kStripIds = {Res::kBitmapVolumeKnob1, Res::kBitmapVolumeKnob2,
                                                   Res::kBitmapVolumeKnob3,
                                                   Res::kBitmapVolumeKnob4};

  using Pot::Pot;
  [[nodiscard]] bool Load() override;
  int FrameFromFraction(double fraction) override;

 private:
  std::array<const SkinBitmap*, 4> strips_{};
  std::array<int, 4> counts_{};
};

// Master volume: positions 0 … 29, shown and reported as gains through the master volume
// table.
class MasterVolKnob : public BigKnob {
 public:
  using BigKnob::BigKnob;
  // Shows a gain that came from the unit: the first position whose gain is ≥ `gain`.
  bool SetGain(std::int32_t gain);
  // The gain of the current position.
  std::int16_t Gain() const;
  // A coarse step moves six decibels along the table (at least one position).
  std::int32_t Stepped(std::int32_t value, int steps, StepSize size) const override;
  // The master volume has no reset: a double click must never turn it up to full.
  std::optional<std::int32_t> ResetValue() const override { return std::nullopt; }

 protected:
  void Notify(std::uint16_t code) override;
};

}  // namespace Calyxon::GUI
