// calyxon-ctl snapshot as a user runs it against the serving host: a round trip that
// brings a gain back, the names one a line, and each refusal as exit status 1 with the
// panel's sentence, each usage error as status 2.
#include "../automation/BusFixture.h"

namespace Calyxon::Testing {
namespace {

const QString kCtl = QStringLiteral(CALYXON_CTL);

ProcessResult Ctl(const QStringList& arguments) { return RunProcess(kCtl, arguments); }

// A host whose snapshots folder is the test's own.
class CtlSnapshots : public HostTest {
 protected:
  void SetUp() override {
    saved_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data_.Path().string()));
    HostTest::SetUp();
  }
  void TearDown() override {
    HostTest::TearDown();
    qputenv("XDG_DATA_HOME", saved_);
  }
  TempDir data_;
  QByteArray saved_;
};

TEST_F(CtlSnapshots, CommandsRoundTripAndReportRefusalsByExitStatus) {
  struct Row {
    QStringList arguments;
    int exitCode;
    QString out;
    QString err;  // the whole of standard error, when the row says
  };
  const QString prefix = QStringLiteral("calyxon-ctl: ");
  const Row rows[] = {
      {{"snapshot", "list"}, 0, "", ""},
      {{"set", "AI_MicGain", "0", "30"}, 0, "", ""},
      {{"snapshot", "save", "Verse 2"}, 0, "", ""},
      {{"set", "AI_MicGain", "0", "44"}, 0, "", ""},
      {{"snapshot", "save", "chorus"}, 0, "", ""},
      {{"snapshot", "recall", "Verse 2"}, 0, "", ""},
      {{"get", "AI_MicGain", "0"}, 0, "30", ""},
      {{"snapshot", "list"}, 0, "chorus\nVerse 2", ""},
      {{"snapshot", "rename", "chorus", "Hook"}, 0, "", ""},
      {{"snapshot", "list"}, 0, "Hook\nVerse 2", ""},
      {{"snapshot", "rename", "Hook", "Verse 2"},
       1,
       "",
       prefix + "A snapshot named \"Verse 2\" already exists\n"},
      {{"snapshot", "recall", "Intro"}, 1, "", prefix + "No snapshot named \"Intro\"\n"},
      {{"snapshot", "save", "a/b"},
       1,
       "",
       prefix + "Snapshot name refused: it may not contain \"/\"\n"},
      {{"snapshot", "delete", "Hook"}, 0, "", ""},
      {{"snapshot", "delete", "Hook"}, 1, "", prefix + "No snapshot named \"Hook\"\n"},
      {{"snapshot", "list"}, 0, "Verse 2", ""},
      {{"snapshot"}, 2, "", {}},
      {{"snapshot", "frobnicate"}, 2, "", {}},
      {{"snapshot", "save"}, 2, "", {}},
      {{"snapshot", "rename", "Verse 2"}, 2, "", {}},
      {{"snapshot", "list", "extra"}, 2, "", {}},
  };
  for (const Row& row : rows) {
    const ProcessResult result = Ctl(row.arguments);
    const std::string what = row.arguments.join(' ').toStdString();
    EXPECT_EQ(result.exitCode, row.exitCode) << what << ": " << result.err.toStdString();
    EXPECT_EQ(result.out.trimmed(), row.out) << what;
    if (!row.err.isNull()) {
      EXPECT_EQ(result.err, row.err) << what;
    } else {
      EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << what;  // one line says why
    }
  }
}

TEST_F(CtlSnapshots, ANameThatIsNotUtf8IsRefusedBeforeItReachesTheBus) {
  // The shell hands the byte 0xFF on as it is, which no QString could.
  const QString script = QStringLiteral("exec \"$0\" snapshot save \"$(printf '\\377')\"");
  const ProcessResult result =
      RunProcess(QStringLiteral("sh"), {QStringLiteral("-c"), script, kCtl});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "calyxon-ctl: Snapshot name refused: it is not valid UTF-8 text\n");
  EXPECT_EQ(Ctl({"snapshot", "list"}).out, "");
}

}  // namespace
}  // namespace Calyxon::Testing
