// The Snapshots interface on the server object's path, as a QtDBus client sees it: each
// refusal as the error of its kind with the store's sentence, and Changed after every
// change of the snapshots, never after a recall or a refusal.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <filesystem>

#include "BusFixture.h"
#include "InterfaceElements.h"

namespace Calyxon::Testing {
namespace {

const QString kService = QStringLiteral("com.veltrane.Calyxon");
const QString kPath = QStringLiteral("/com/veltrane/Calyxon");
const QString kSnapshots = QStringLiteral("com.veltrane.Calyxon.Snapshots");

// A host whose data folder (and so its snapshots folder) is the test's own.
class SnapshotsBus : public HostTest {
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
  std::string Folder() const { return (data_.Path() / "calyxon" / "snapshots").string(); }

  static QDBusMessage Call(const QString& member, const QVariantList& arguments,
                           const QString& path = kPath, const QString& interface = kSnapshots) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, interface, member);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
  }

  TempDir data_;
  QByteArray saved_;
};

TEST_F(SnapshotsBus, RefusalsArriveAsErrorsOfTheirKindWithTheStoresSentence) {
  ASSERT_EQ(Call("Save", {"Verse"}).type(), QDBusMessage::ReplyMessage);
  ASSERT_EQ(Call("Save", {"Chorus"}).type(), QDBusMessage::ReplyMessage);
  TempDir::Write(Folder() + "/Broken.xml", "<Calyxon");
  const QString error = QStringLiteral("com.veltrane.Calyxon.Snapshots.Error.");
  struct Row {
    QString member;
    QVariantList arguments;
    QString name;
    QString message;
  };
  const Row rows[] = {
      {"Save", {"a/b"}, error + "InvalidName", R"(Snapshot name refused: it may not contain "/")"},
      {"Recall", {"Intro"}, error + "NotFound", R"(No snapshot named "Intro")"},
      {"Rename",
       {"Verse", "Chorus"},
       error + "Exists",
       R"(A snapshot named "Chorus" already exists)"},
      {"Recall",
       {"Broken"},
       error + "Damaged",
       R"(Snapshot "Broken" was not recalled: its file is damaged or not a snapshot)"},
      {"Delete",
       {".."},
       error + "InvalidName",
       R"(Snapshot name refused: it may not be "." or "..")"},
      {"Save", {5}, "org.freedesktop.DBus.Error.InvalidArgs", "Save takes (s), not (i)"},
      {"Rename", {"Verse"}, "org.freedesktop.DBus.Error.InvalidArgs", "Rename takes (ss), not (s)"},
      {"List", {"x"}, "org.freedesktop.DBus.Error.InvalidArgs", "List takes (), not (s)"},
  };
  for (const Row& row : rows) {
    const QDBusMessage reply = Call(row.member, row.arguments);
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << row.member.toStdString();
    EXPECT_EQ(reply.errorName(), row.name) << row.member.toStdString();
    EXPECT_EQ(reply.errorMessage(), row.message) << row.member.toStdString();
  }
  const QDBusMessage list = Call("List", {});
  EXPECT_EQ(list.arguments().value(0).toStringList(), (QStringList{"Broken", "Chorus", "Verse"}));

  // With a file where the folder should be, and on a driver with no unit.
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
  TempDir::Write(Folder(), "a file");
  const QDBusMessage unusable = Call("List", {});
  EXPECT_EQ(unusable.errorName(), error + "FolderUnusable");
  EXPECT_EQ(unusable.errorMessage(),
            QString::fromStdString("The snapshots folder \"" + Folder() + "\" is not a folder"));
  StopHost(host_);
  const QByteArray driver = qgetenv("CALYXON_DRIVER");
  qputenv("CALYXON_DRIVER", "sim:units=0,signals=off");
  ASSERT_TRUE(StartHost(host_));
  qputenv("CALYXON_DRIVER", driver);
  const QDBusMessage noUnit = Call("Save", {"Outro"});
  EXPECT_EQ(noUnit.errorName(), error + "NoUnit");
  EXPECT_EQ(noUnit.errorMessage(), "No unit is selected");
}

// Counts the Changed signals of the Snapshots interface.
class ChangedCounter : public QObject {
  Q_OBJECT

 public:
  ChangedCounter() {
    EXPECT_TRUE(QDBusConnection::sessionBus().connect(
        kService, kPath, kSnapshots, QStringLiteral("Changed"), this, SLOT(OnChanged())));
  }
  // Runs the event loop until count signals have come; false after the limit.
  bool WaitFor(int wanted) {
    QDeadlineTimer deadline(kProcessLimitMs);
    while (count < wanted) {
      if (deadline.hasExpired()) return false;
      QEventLoop loop;
      loop_ = &loop;
      QTimer::singleShot(deadline.remainingTime(), &loop, &QEventLoop::quit);
      loop.exec();
      loop_ = nullptr;
    }
    return true;
  }
  int count = 0;

 public slots:
  void OnChanged() {
    ++count;
    if (loop_ != nullptr) loop_->quit();
  }

 private:
  QEventLoop* loop_ = nullptr;
};

TEST_F(SnapshotsBus, ChangedFollowsEverySaveRenameAndDeleteAndNothingElse) {
  ChangedCounter changed;
  struct Row {
    QString member;
    QVariantList arguments;
    int signalled;  // the count of signals once the call is answered
  };
  const Row rows[] = {
      {"Save", {"Verse"}, 1},
      {"Save", {"Verse"}, 2},  // replacing is a change too
      // Neither a recall, a list nor a refusal changes the folder.
      {"Recall", {"Verse"}, 2},
      {"List", {}, 2},
      {"Rename", {"Intro", "Outro"}, 2},
      {"Save", {""}, 2},
      {"Delete", {"Intro"}, 2},
      {"Rename", {"Verse", "Bridge"}, 3},
      {"Delete", {"Bridge"}, 4},
  };
  for (const Row& row : rows) {
    (void)Call(row.member, row.arguments);
    // The signal is sent before the answer, and a bus delivers in order: once the answer
    // is here, every signal sent before it waits in the event queue.
    QCoreApplication::processEvents();
    EXPECT_TRUE(changed.WaitFor(row.signalled)) << row.member.toStdString();
    EXPECT_EQ(changed.count, row.signalled) << row.member.toStdString();
  }
}

TEST_F(SnapshotsBus, TheServerPathDescribesTheInstalledInterfaceBesideTheFactory) {
  QFile file(QStringLiteral(CALYXON_SNAPSHOTS_INTROSPECTION_XML));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList installed = InterfaceElements(QString::fromUtf8(file.readAll()), kSnapshots);
  ASSERT_TRUE(installed.contains("<method name=List"));
  const QDBusMessage live =
      Call("Introspect", {}, kPath, QStringLiteral("org.freedesktop.DBus.Introspectable"));
  ASSERT_EQ(live.type(), QDBusMessage::ReplyMessage) << live.errorMessage().toStdString();
  const QString xml = live.arguments().value(0).toString();
  EXPECT_EQ(InterfaceElements(xml, kSnapshots), installed);
  EXPECT_FALSE(InterfaceElements(xml, QStringLiteral("com.veltrane.Calyxon.Server")).isEmpty());
}

}  // namespace
}  // namespace Calyxon::Testing

#include "SnapshotsBusTest.moc"
