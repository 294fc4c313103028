/*
 * Shows a short text over the header and takes it away by itself. Notify puts the text up and
 * starts the single-shot hold timer; its timeout starts the fade, and the end of the fade hides
 * the label. FailureText picks the wording for a failed command.
 */
#include "gui/view/UnitNotice.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>
#include <algorithm>

namespace Calyxon::GUI {

UnitNotice::UnitNotice(QWidget* parent)
    : QLabel(parent),
      opacity_(new QGraphicsOpacityEffect(this)),
      hold_(new QTimer(this)),
      fade_(new QPropertyAnimation(opacity_, "opacity", this)) {
  setGeometry(kLeft, kTop, kWidth, kHeight);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setAlignment(Qt::AlignCenter);
  // Amber on a dark plate reads on every part of the header artwork.
  setStyleSheet(QStringLiteral(
      "color: #ffc040; background-color: rgba(20, 20, 20, 200); border-radius: 3px;"));
  setGraphicsEffect(opacity_);
  hold_->setSingleShot(true);
  hold_->setInterval(kShowMs);
  fade_->setDuration(kFadeMs);
  fade_->setStartValue(1.0);
  fade_->setEndValue(0.0);
  QObject::connect(hold_, &QTimer::timeout, this, [this] { fade_->start(); });
  QObject::connect(fade_, &QPropertyAnimation::finished, this, [this] { hide(); });
  hide();
}

const char* UnitNotice::FailureText(Hardware::CommandFailure failure) {
  switch (failure) {
    case Hardware::CommandFailure::kRefused:
      return kRefused;
    case Hardware::CommandFailure::kNoAnswer:
      return kNoAnswer;
    case Hardware::CommandFailure::kGone:
      return kGone;
    case Hardware::CommandFailure::kNone:
    case Hardware::CommandFailure::kFailed:
      break;
  }
  return kFailed;
}

void UnitNotice::Notify(const QString& text) {
  // A fade still running would go on lowering the opacity and hide the new text at its end.
  // Stopping it does not emit finished, so the label stays up.
  fade_->stop();
  opacity_->setOpacity(1.0);
  setText(text);
  // A text 250 pixels wide gives a width of 262 and a left edge of 290 - 21 = 269, so the centre
  // stays at 400.
  const int width = std::max(kWidth, fontMetrics().horizontalAdvance(text) + 2 * kPadding);
  setGeometry(kLeft + (kWidth - width) / 2, kTop, width, kHeight);
  show();
  raise();
  hold_->start();
}

void UnitNotice::SetTimes(int showMs, int fadeMs) {
  hold_->setInterval(showMs);
  fade_->setDuration(fadeMs);
}

}  // namespace Calyxon::GUI
