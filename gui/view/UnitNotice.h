// A short notice in the header that the unit did not take a change (it refused, did not
// answer in time, or is gone). It never takes the mouse or the keyboard focus, so a fader
// being dragged keeps going under it; it stays a few seconds, fades out and hides. A new
// failure while it shows starts it over.
#pragma once

#include <QLabel>

#include "hardware/Result.h"

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QTimer;

namespace Calyxon::GUI {

class UnitNotice : public QLabel {
 public:
  // What the notice says of a command the unit did not take, by how it failed, and of
  // a driver-wide setting the driver did not take.
  static constexpr const char* kRefused = "Unit refused the change";
  static constexpr const char* kNoAnswer = "Unit did not answer in time";
  static constexpr const char* kGone = "Unit is not connected";
  static constexpr const char* kFailed = "Unit did not take the change";
  static constexpr const char* kBufferNotTaken = "Buffer size not taken";
  [[nodiscard]] static const char* FailureText(Hardware::CommandFailure failure);
  // Where it sits in the view: below the header's selectors, above the page tabs.
  static constexpr int kLeft = 290;
  static constexpr int kTop = 87;
  static constexpr int kWidth = 220;
  static constexpr int kHeight = 16;
  static constexpr int kPadding = 6;  // beside a text that widens the notice
  static constexpr int kShowMs = 3000;
  static constexpr int kFadeMs = 600;

  explicit UnitNotice(QWidget* parent);

  // Shows the text at full strength and starts the time to fading. A text longer than
  // the notice widens it about the same centre.
  void Notify(const QString& text);
  // The fade that ends with the notice hidden (tests wait for its end).
  QPropertyAnimation* Fade() const { return fade_; }
  // Shorter times for tests.
  void SetTimes(int showMs, int fadeMs);

 private:
  QGraphicsOpacityEffect* opacity_;
  QTimer* hold_;
  QPropertyAnimation* fade_;
};

}  // namespace Calyxon::GUI
