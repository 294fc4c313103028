// The level meters: one 40 ms timer for the page shown, one meter read per tick that
// serves every meter and indicator of the page. Peak hold, decay and the overload hold
// are the unit model's; the view converts and shows. Widgets repaint only when a bar or a
// lamp actually changes, so a silent page costs no painting.
#include <QTimerEvent>

#include "gui/view/MainView.h"
#include "gui/view/MeterMap.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Meter.h"
#include "hardware/Devices.h"

namespace Calyxon::GUI {

void MainView::StartMeterTimer(int timer) {
  KillMeterTimer();
  if (isHidden() || !isVisible()) {
    // A hidden view meters nothing; the timer starts when the view shows again.
    pausedTimer_ = timer;
    return;
  }
  meterTimer_ = timer;
  qtTimer_ = startTimer(kMeterPeriodMs, Qt::PreciseTimer);
}

void MainView::KillMeterTimer() {
  if (qtTimer_ != 0) killTimer(qtTimer_);
  qtTimer_ = 0;
  meterTimer_ = kNoTimer;
  pausedTimer_ = kNoTimer;
}

void MainView::timerEvent(QTimerEvent* event) {
  if (event->timerId() != qtTimer_ || meterTimer_ == kNoTimer) {
    Window::timerEvent(event);
    return;
  }
  Send(*this, Message{WM_TIMER, static_cast<WPARAM>(meterTimer_), 0});
}

void MainView::showEvent(QShowEvent* event) {
  Window::showEvent(event);
  if (pausedTimer_ != kNoTimer) StartMeterTimer(pausedTimer_);
}

void MainView::hideEvent(QHideEvent* event) {
  Window::hideEvent(event);
  if (meterTimer_ == kNoTimer) return;
  const int running = meterTimer_;
  KillMeterTimer();
  pausedTimer_ = running;
}

void MainView::UpdateMeters(int timer) {
  const bool mixPage = currentPage_ >= kFirstMixPage && currentPage_ <= kLastMixPage;
  if (timer == 2 && !mixPage) return;
  const MeterMap map = MeterMapOf(timer, currentPage_ - kFirstMixPage);
  if (map.runCount == 0) return;
  Hardware::UnitLease unit = devices_ ? devices_->LeaseSelectedUnit() : Hardware::UnitLease();
  // No unit, or a failed read: the meters keep what they show; the next tick tries again.
  if (!unit || !unit->ReadMeters()) return;
  for (const MeterRun& run : map.Runs()) {
    for (int i = 0; i < run.count; ++i) {
      const Hardware::MeterReading r = unit->Meter(run.firstReading + i);
      (void)Get<Meter>(run.meters, run.firstMeter + i)
          ->SetValue(MeterValueFromLevel(r.level, r.scale));
      Get<Button>(run.overloads, run.firstMeter + i)->SetOn(r.overload != 0);
    }
  }
  if (map.clipsafe != Member::Count) {
    for (int c = 0; c < MemberSize(map.clipsafe); ++c)
      Get<Button>(map.clipsafe, c)
          ->SetOn(unit->GetChannelItem(Hardware::ChannelItem::kClipsafeActive, c) != 0);
  }
}

void MainView::ResetMeters(Member meters, Member overloads) {
  for (int k = 0; k < MemberSize(meters); ++k) {
    (void)Get<Meter>(meters, k)->SetValue(0);
    Get<Button>(overloads, k)->SetOn(false);
  }
}

}  // namespace Calyxon::GUI
