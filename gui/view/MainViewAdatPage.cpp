// The ADAT page (its meters show the ADAT send or return, as its two buttons choose) and
// the diagram page, which is its background alone.
#include "gui/view/MainView.h"
#include "gui/view/PageBatch.h"
#include "gui/view/PagePanel.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Meter.h"
#include "hardware/Devices.h"

namespace Calyxon::GUI {
namespace {

using namespace Hardware;

constexpr int kAdatChannels = 8;

}  // namespace

void MainView::ShowAdatPage(bool show) {
  Tab(kAdatPage)->SetOn(show);
  if (!show) {
    HideAdatControls();
    deferHandle_->HidePage(pages_[kAdatContainer]);
    return;
  }
  ShowInputPage(false);
  ShowOutputPage(false);
  ShowMixPage(false, 0);
  Tab(kDiagramPage)->SetOn(false);
  deferHandle_->HidePage(pages_[kDiagramContainer]);
  deferHandle_->ShowPage(pages_[kAdatContainer]);
  for (int k = 0; k < kAdatChannels; ++k) {
    (void)Get<Meter>(Member::AdatMeters, k)->SetValue(0);
    Show(Get(Member::AdatMeters, k));
    Show(Get(Member::AdatOverloads, k));
  }
  auto* send = Get<Button>(Member::AdatSend);
  auto* ret = Get<Button>(Member::AdatReturn);
  Show(send);
  Show(ret);
  ret->SetOn(!send->IsOn());
  // Nothing is read from the unit here, but without one there is nothing to meter.
  if (devices_->UnitCount() > 0 && devices_->GetSelectedUnit())
    StartMeterTimer(send->IsOn() ? 4 : 3);
}

void MainView::HideAdatControls() {
  for (int k = 0; k < kAdatChannels; ++k) {
    Hide(Get(Member::AdatMeters, k));
    Hide(Get(Member::AdatOverloads, k));
  }
  Hide(Get(Member::AdatSend));
  Hide(Get(Member::AdatReturn));
}

void MainView::ShowDiagramPage() {
  Tab(kDiagramPage)->SetOn(true);
  ShowInputPage(false);
  ShowOutputPage(false);
  ShowMixPage(false, 0);
  ShowAdatPage(false);
  deferHandle_->ShowPage(pages_[kDiagramContainer]);
}

}  // namespace Calyxon::GUI
