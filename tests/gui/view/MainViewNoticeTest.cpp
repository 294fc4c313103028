// A command the unit does not take shows the header's notice, which never takes the mouse
// and fades by itself, and the control goes back to what the model holds at the next
// refresh. A value refused before anything is sent shows nothing.
#include <QApplication>
#include <QPropertyAnimation>
#include <QSignalSpy>

#include "ViewActions.h"
#include "gui/view/UnitNotice.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Combo.h"
#include "gui/widgets/InlineEdit.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/Slider.h"
#include "hardware/Devices.h"
#include "hardware/DriverCodes.h"
#include "platform/WinError.h"
#include "sim/AvcCodes.h"
#include "sim/Options.h"

namespace Calyxon::GUI::Testing {
namespace {

using Calyxon::Testing::Refuse;

class MainViewNotice : public ViewActions {
 protected:
  UnitNotice* Notice() { return view->Notice(); }
  int FaderValue(int strip) { return Get<MixSlider>(Member::MixFaders, strip)->GetValue(); }
  // The name bytes in the simulated unit's record.
  std::string SimName() {
    const auto record = driver->Unit(0)->InfoRecord();
    return std::string(reinterpret_cast<const char*>(record.data() + Hardware::kUnitNameOffset));
  }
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
  EXPECT_EQ(Notice()->text(), QStringLiteral("Unit refused the change"));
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
  EXPECT_EQ(Notice()->text(), QStringLiteral("Unit is not connected"));
}

TEST_F(MainViewNotice, AFrameWithNoAnswerInTimeSaysSoRatherThanRefused) {
  StartView();
  EXPECT_EQ(view->SelectPage(1), 1);
  Settle();
  driver->FailRequest(Hardware::UnitIoctl::kSendFrame, Calyxon::Platform::kErrorSemTimeout,
                      Calyxon::Sim::Scope::Unit(0), 1);
  Window* mute = At(Member::MasterMute);
  (void)Send(*view, Message{WM_COMMAND, MakeWParam(229, BN_CLICKED), mute->Handle()});
  EXPECT_TRUE(Notice()->isVisible());
  EXPECT_EQ(Notice()->text(), QStringLiteral("Unit did not answer in time"));
}

TEST_F(MainViewNotice, ARenameTheUnitCannotHoldKeepsTheOldNameAndTheNoticeSaysWhy) {
  StartView();
  Settle();
  auto* units = Get<Combo>(Member::UnitSelector);
  const auto rename = [&](const QString& text) {
    QTest::mouseClick(units->TextPart(), Qt::LeftButton, {}, QPoint(20, 8));
    units->Editor()->setText(text);
    QTest::keyClick(units->Editor(), Qt::Key_Return);
    Settle();
  };
  rename(QString::fromUtf8("Stra\u0101e"));
  EXPECT_EQ(Unit()->Name(), "Calyxon");
  QString shown;
  ASSERT_TRUE(units->GetItemText(0, shown));
  EXPECT_EQ(shown, QStringLiteral("Calyxon"));
  EXPECT_EQ(units->TextPart()->Text(), QStringLiteral("Calyxon"));
  EXPECT_TRUE(Notice()->isVisible());
  EXPECT_EQ(Notice()->text(),
            QString::fromUtf8("Name not taken: \"\u0101\" (U+0101) has no Windows-1252 form"));
  EXPECT_GE(Notice()->width(), Notice()->fontMetrics().horizontalAdvance(Notice()->text()));
  EXPECT_EQ(SimName(), "Calyxon");

  // An accented name has its 8-bit form: the record holds it in one byte a letter.
  rename(QString::fromUtf8("M\u00FCller"));
  EXPECT_EQ(Unit()->Name(), "M\u00FCller");
  EXPECT_EQ(SimName(), "M\xFCller");
}

}  // namespace
}  // namespace Calyxon::GUI::Testing
