// A command the unit does not take shows the header's notice, which never takes the mouse
// and fades by itself, and the control goes back to what the model holds at the next
// refresh. A value refused before anything is sent shows nothing.
#include <QApplication>
#include <QPropertyAnimation>
#include <QSignalSpy>

#include "ViewActions.h"
#include "gui/view/UnitNotice.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/Slider.h"
#include "hardware/Devices.h"
#include "sim/AvcCodes.h"
#include "sim/Options.h"

namespace Calyxon::GUI::Testing {
namespace {

using Calyxon::Testing::Refuse;

class MainViewNotice : public ViewActions {
 protected:
  UnitNotice* Notice() { return view->Notice(); }
  int FaderValue(int strip) { return Get<MixSlider>(Member::MixFaders, strip)->GetValue(); }
};

TEST_F(MainViewNotice, ARefusedFaderShowsTheNoticeAndTheFaderReturnsToTheModel) {
  StartView();
  EXPECT_EQ(view->SelectPage(3), 3);
  Settle();
  ASSERT_FALSE(Notice()->isVisible());
  driver->Unit(0)->AddCommandFault(Refuse(Calyxon::Sim::cmd::kMixInputGain));
  (void)Get<MixSlider>(Member::MixFaders, 0)->SetValue(-2560);
  Fader(Member::MixFaders, 0, -2560);

  EXPECT_TRUE(Notice()->isVisible());
  EXPECT_EQ(Notice()->text(), QStringLiteral("Unit did not answer"));
  EXPECT_TRUE(Notice()->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_LE(Notice()->geometry().bottom(), 104) << "the notice sits in the header";
  // The unit keeps its own mix: the refresh reloads it, and the fader shows the gain the
  // unit actually has.
  EXPECT_EQ(SimState().mixes[1].inputs[0].gain, 0);
  EXPECT_EQ(Unit()->GetMixInput(1, 0).gain, 0);
  EXPECT_EQ(FaderValue(0), 0);

  // It fades by itself (here on short times) and hides.
  Notice()->SetTimes(1, 1);
  Notice()->Notify(Notice()->text());
  QSignalSpy faded(Notice()->Fade(), &QPropertyAnimation::finished);
  ASSERT_TRUE(faded.wait(static_cast<int>(Calyxon::Testing::kEventWait.count())));
  EXPECT_FALSE(Notice()->isVisible());
}

TEST_F(MainViewNotice, NothingSentMeansNoNotice) {
  StartView();
  EXPECT_EQ(view->SelectPage(1), 1);
  Settle();
  // The master volume already is 0 dB: the model sends nothing and reports false.
  Knob(Member::MasterKnob, 0, 0);
  Type(Member::BufferTime, 0, 125);
  EXPECT_FALSE(Notice()->isVisible());
}

TEST_F(MainViewNotice, ABufferSizeTheDriverDoesNotTakeShowsTheNoticeAndTheValueInForce) {
  // The driver reads its buffer but refuses to write it (an audio server that went away,
  // or did not answer in time, on the FireWire transport).
  Calyxon::Sim::Options options;
  ASSERT_TRUE(Calyxon::Sim::ParseOptions("fail=0x80882A84:31", &options, nullptr));
  StartView(options);
  const auto before = static_cast<int>(Hardware::Devices::Instance().GetBufferSize());
  Type(Member::BufferTime, 0, before + 1000);
  EXPECT_TRUE(Notice()->isVisible());
  EXPECT_EQ(Notice()->text(), QStringLiteral("Buffer size not taken"));
  Settle();
  EXPECT_EQ(Get<NumberDisplay>(Member::BufferTime)->GetValue(), before);
}

TEST_F(MainViewNotice, AUnitThatIsGoneShowsTheNotice) {
  StartView();
  EXPECT_EQ(view->SelectPage(1), 1);
  Settle();
  // The command goes out before the view hears of the removal, and before the
  // directory's worker, which waits for its lock, rescans.
  std::unique_lock hold(Hardware::Devices::Instance().Lock());
  ASSERT_TRUE(driver->UnplugUnit(0));
  Window* mute = At(Member::MasterMute);
  (void)Send(*view, Message{WM_COMMAND, MakeWParam(229, BN_CLICKED), mute->Handle()});
  EXPECT_TRUE(Notice()->isVisible());
}

}  // namespace
}  // namespace Calyxon::GUI::Testing
