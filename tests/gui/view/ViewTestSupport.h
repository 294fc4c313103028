// A control panel view on the simulated driver, for one test: the simulator installed,
// the view built and settled on its first page, torn down before the directory closes.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTest>
#include <memory>
#include <set>
#include <utility>

#include "../../hardware/SimFixture.h"
#include "gui/view/ControlTable.h"
#include "gui/view/MainView.h"
#include "gui/widgets/Window.h"

namespace Calyxon::GUI::Testing {

using Control = std::pair<Member, int>;

// Delivers posted messages (the view posts events to itself, and the header refresh posts
// the page show) until none are left.
inline void Settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

class ViewTest : public Calyxon::Testing::SimTest {
 protected:
  void TearDown() override {
    view.reset();
    SimTest::TearDown();
  }

  // Installs the simulator (signals as given; the default fixture silences them) and
  // builds a view on it.
  void StartView(Calyxon::Sim::Options options = {},
                 Calyxon::Sim::SignalMode signalMode = Calyxon::Sim::SignalMode::Off) {
    Hardware::Devices::Instance().Close();
    options.signals = signalMode;
    driver = Calyxon::Sim::SimDriver::Create(options);
    Calyxon::Platform::InstallDriver(driver);
    view = std::make_unique<MainView>(nullptr);
    ASSERT_TRUE(view->Initialise(&Hardware::Devices::Instance()));
    Settle();
    (void)driver->TakeLog();
  }

  Hardware::UnitLease Unit() { return Hardware::Devices::Instance().LeaseSelectedUnit(); }

  Window* At(Member m, int i = 0) const { return view->Controls().At(m, i); }
  template <class T>
  T* Get(Member m, int i = 0) const {
    return view->Controls().Get<T>(m, i);
  }

  // Every control on screen now, by member and index.
  std::set<Control> Visible() const {
    std::set<Control> shown;
    for (const ControlRow& row : ControlTable()) {
      if (row.page == ControlPage::Header) continue;
      if (At(row.member, row.index)->isVisible()) shown.insert({row.member, row.index});
    }
    return shown;
  }

  // The control's rectangle in the view.
  QRect ViewRect(QWidget* w) const { return QRect(w->mapTo(view.get(), QPoint(0, 0)), w->size()); }

  // Requests the driver answered since the log was last taken, by code.
  int RequestsOf(uint32_t code) {
    int n = 0;
    for (const Calyxon::Sim::LogEntry& e : driver->TakeLog()) n += e.code == code;
    return n;
  }

  bool HasTimers() const {
    return !QAbstractEventDispatcher::instance()->registeredTimers(view.get()).isEmpty();
  }

  std::unique_ptr<MainView> view;
};

// Adds `count` elements of `member` from `first` to a set of controls.
inline void AddRun(std::set<Control>& set, Member member, int first, int count) {
  for (int i = first; i < first + count; ++i) set.insert({member, i});
}

}  // namespace Calyxon::GUI::Testing
