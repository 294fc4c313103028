// The D-Bus mapping driven by the clients a user has: busctl and gdbus for the members,
// QtDBus for the class factory and the object lifecycle; and the live introspection
// against the installed file.
#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QVariantList>

#include "BusFixture.h"
#include "InterfaceElements.h"

namespace Calyxon::Testing {
namespace {

// The names under which the host is reached, shared by the command lines and the QtDBus calls
// below. The server path carries the factory (CreateObject, Release), and kShared is the one
// manager open to every client. Created managers answer on paths of their own but with this same
// kInterface.
const QString kService = QStringLiteral("com.veltrane.Calyxon");
const QString kServerPath = QStringLiteral("/com/veltrane/Calyxon");
const QString kServerInterface = QStringLiteral("com.veltrane.Calyxon.Server");
const QString kShared = QStringLiteral("/com/veltrane/Calyxon/DeviceManager");
const QString kInterface = QStringLiteral("com.veltrane.Calyxon.DeviceManager");

using ServerBus = HostTest;

// Both prepends go to the front, so the last one leads: {"call", ...} becomes "--user -- call
// ...". The "--" ends option parsing; without it values such as "-1" or "-512" in the rows would
// be read as options. "--user" selects the session bus, whose address PrivateBus::Start put in the
// environment.
ProcessResult Busctl(QStringList arguments) {
  arguments.prepend(QStringLiteral("--"));
  arguments.prepend(QStringLiteral("--user"));
  return RunProcess(QStringLiteral("busctl"), arguments);
}
// The first item of rest is the D-Bus signature and the others its values, one per type: {"ii",
// "2", "30"} sends two int32 values. A member without arguments takes an empty list.
QStringList BusctlCall(const QString& member, const QStringList& rest) {
  return QStringList{QStringLiteral("call"), kService, kShared, kInterface, member} + rest;
}

TEST_F(ServerBus, BusctlDrivesTheMembersOfTheSharedManager) {
  struct Row {
    QStringList arguments;
    QString out;
  };
  // The rows run in order against one host, so a row reads what an earlier one stored: channel 2
  // is set to 30 and then answers "i 30". busctl prints the reply's type letter before its value,
  // and nothing for a reply without values. A channel of -1 is answered with 0, not with an error.
  const Row rows[] = {
      {BusctlCall("GetNumDevices", {}), "i 1"},
      {BusctlCall("SetAI_MicGain", {"ii", "2", "30"}), ""},
      {BusctlCall("AI_MicGain", {"i", "2"}), "i 30"},
      {BusctlCall("AI_MicGain", {"i", "-1"}), "i 0"},
      {BusctlCall("SetAI_PhantomPower", {"ib", "1", "true"}), ""},
      {BusctlCall("AI_PhantomPower", {"i", "1"}), "b true"},
      {BusctlCall("SetMixInputGain", {"iii", "2", "3", "-512"}), ""},
      {BusctlCall("MixInputGain", {"ii", "2", "3"}), "i -512"},
      {BusctlCall("MixInputMute", {"ii", "6", "0"}), "b false"},
      {BusctlCall("CalibrateMic", {"iii", "3", "55", "7"}), "b true"},
      {BusctlCall("CalibrateMic", {"iii", "4", "0", "7"}), "b false"},
      {BusctlCall("GetVersion", {}), "s \"1.04\""},
      {BusctlCall("GetLevel", {"i", "50"}), "q 0"},
      {BusctlCall("SelectDevice", {"i", "1"}), "b false"},
      {{"set-property", kService, kShared, kInterface, "Mode", "i", "3"}, ""},
      {{"get-property", kService, kShared, kInterface, "Mode"}, "i 3"},
      {{"set-property", kService, kShared, kInterface, "InputMeters", "b", "false"}, ""},
      {{"get-property", kService, kShared, kInterface, "InputMeters"}, "b false"},
      {{"get-property", kService, kShared, kInterface, "DO_BitDepthDither"}, "i 24"},
      {{"set-property", kService, kShared, kInterface, "Name", "s", "Studio B"}, ""},
      {{"get-property", kService, kShared, kInterface, "Name"}, "s \"Studio B\""},
      {{"get-property", kService, kShared, kInterface, "Page"}, "i 0"},
  };
  // EXPECT keeps the loop going after a failed row, so one run shows every mismatch. A failed set
  // will usually make the get that follows it fail too.
  for (const Row& row : rows) {
    const ProcessResult result = Busctl(row.arguments);
    EXPECT_EQ(result.exitCode, 0) << row.arguments.join(' ').toStdString() << ": "
                                  << result.err.toStdString();
    EXPECT_EQ(result.out.trimmed(), row.out) << row.arguments.join(' ').toStdString();
  }
}

TEST_F(ServerBus, GdbusDrivesMethodsAndProperties) {
  struct Row {
    QStringList arguments;
    QString out;
  };
  const QString properties = QStringLiteral("org.freedesktop.DBus.Properties.");
  // gdbus prints replies as GVariant text: "()" for no value, "(2,)" for a tuple of one.
  // Properties.Get answers with a variant, hence the extra angle brackets in "(<2>,)". The rate
  // prints its type, "uint32 48000", because a bare integer would mean int32.
  const Row rows[] = {
      {{"--method", kInterface + ".SetAI_Filter", "1", "2"}, "()"},
      {{"--method", kInterface + ".AI_Filter", "1"}, "(2,)"},
      {{"--method", kInterface + ".MixDefeat", "7"}, "(true,)"},
      {{"--method", kInterface + ".GetDI_IsLocked"}, "(true,)"},
      {{"--method", properties + "Set", kInterface, "Wordclock", "<2>"}, "()"},
      {{"--method", properties + "Get", kInterface, "Wordclock"}, "(<2>,)"},
      {{"--method", properties + "Get", kInterface, "Samplerate"}, "(<uint32 48000>,)"},
  };
  for (const Row& row : rows) {
    // Everything up to the object path is the same for each row; the row then supplies "--method",
    // the full member name and the arguments.
    QStringList arguments{QStringLiteral("call"),          QStringLiteral("--session"),
                          QStringLiteral("--dest"),        kService,
                          QStringLiteral("--object-path"), kShared};
    const ProcessResult result = RunProcess(QStringLiteral("gdbus"), arguments + row.arguments);
    EXPECT_EQ(result.exitCode, 0) << row.arguments.join(' ').toStdString() << ": "
                                  << result.err.toStdString();
    EXPECT_EQ(result.out.trimmed(), row.out) << row.arguments.join(' ').toStdString();
  }
}

TEST_F(ServerBus, CallsWithWrongArgumentTypesGetAnErrorAndChangeNothing) {
  // Types must match exactly, even where the value would fit: "iu" with 30 and "u" with 2 are
  // refused because the members take int32. The other rows cover a missing argument, a string in
  // place of a number, and unknown members and properties.
  const QStringList wrong[] = {
      BusctlCall("SetAI_MicGain", {"is", "0", "30"}),
      BusctlCall("SetAI_MicGain", {"iu", "0", "30"}),
      BusctlCall("SetAI_MicGain", {"i", "0"}),
      BusctlCall("AI_MicGain", {"s", "0"}),
      BusctlCall("NoSuchMember", {}),
      {"set-property", kService, kShared, kInterface, "SampleRateConvert", "s", "2"},
      {"set-property", kService, kShared, kInterface, "SampleRateConvert", "u", "2"},
      {"set-property", kService, kShared, kInterface, "NoSuchProperty", "i", "2"},
  };
  for (const QStringList& arguments : wrong) {
    const ProcessResult result = Busctl(arguments);
    EXPECT_NE(result.exitCode, 0) << arguments.join(' ').toStdString();
    EXPECT_FALSE(result.err.isEmpty()) << arguments.join(' ').toStdString();
  }
  // The refused calls aimed at channel 0 with 30 and at SampleRateConvert with 2, so reading 10
  // and 0, the values of a fresh host, shows that none of them was carried out in part.
  EXPECT_EQ(Busctl(BusctlCall("AI_MicGain", {"i", "0"})).out.trimmed(), "i 10");
  EXPECT_EQ(
      Busctl({"get-property", kService, kShared, kInterface, "SampleRateConvert"}).out.trimmed(),
      "i 0");
}

TEST_F(ServerBus, ANameWithACharacterTheUnitCannotHoldFailsWithInvalidArgsNamingIt) {
  const QString properties = QStringLiteral("org.freedesktop.DBus.Properties.");
  // The list stops before the value so that it serves both directions: Set gets the value
  // appended, and Get uses the list as it stands. Its positions matter, as entry 7, the method
  // name, is replaced further down.
  const QStringList call{QStringLiteral("call"),
                         QStringLiteral("--session"),
                         QStringLiteral("--dest"),
                         kService,
                         QStringLiteral("--object-path"),
                         kShared,
                         QStringLiteral("--method"),
                         properties + "Set",
                         kInterface,
                         QStringLiteral("Name")};
  // U+0101 is 257, one of the characters above the 8-bit limit of 255, while U+00FC in the second
  // name is 252 and fits. The angle brackets make the argument a variant holding a string, as
  // Properties.Set requires.
  const ProcessResult refused =
      RunProcess(QStringLiteral("gdbus"), call + QStringList{QString::fromUtf8("<'Stra\u0101e'>")});
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_TRUE(refused.err.contains(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")))
      << refused.err.toStdString();
  // The error text has to show both the character itself and its code point, so that the user can
  // find it in the name.
  EXPECT_TRUE(refused.err.contains(QString::fromUtf8("\"\u0101\" (U+0101)")))
      << refused.err.toStdString();
  // The refusal must come before anything is stored: the name is still the initial one, not "Stra"
  // or a version with a replaced character.
  EXPECT_EQ(Busctl({"get-property", kService, kShared, kInterface, "Name"}).out.trimmed(),
            "s \"Calyxon\"");

  // An accented name has its 8-bit form and is taken whole.
  const ProcessResult taken =
      RunProcess(QStringLiteral("gdbus"), call + QStringList{QString::fromUtf8("<'M\u00FCller'>")});
  EXPECT_EQ(taken.exitCode, 0) << taken.err.toStdString();
  // (busctl would print the name's bytes in octal; gdbus prints the text.)
  QStringList get = call;
  // Entry 7 is the method after "--method"; swapping Set for Get leaves interface and property
  // name as the only arguments, which is what Get takes.
  get[7] = properties + "Get";
  EXPECT_EQ(RunProcess(QStringLiteral("gdbus"), get).out.trimmed(),
            QString::fromUtf8("(<'M\u00FCller'>,)"));
}

TEST_F(ServerBus, LiveIntrospectionEqualsTheInstalledFile) {
  QFile file(QStringLiteral(CALYXON_INTROSPECTION_XML));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList installed = InterfaceElements(QString::fromUtf8(file.readAll()), kInterface);
  // InterfaceElements returns an empty list when the interface is not found, and two empty lists
  // would compare equal. Requiring more than 162 entries rules out a comparison of nothing with
  // nothing.
  ASSERT_GT(installed.size(), 54 * 3);

  QDBusMessage call = QDBusMessage::createMethodCall(
      kService, kShared, QStringLiteral("org.freedesktop.DBus.Introspectable"),
      QStringLiteral("Introspect"));
  const QDBusReply<QString> live = QDBusConnection::sessionBus().call(call);
  ASSERT_TRUE(live.isValid()) << live.error().message().toStdString();
  EXPECT_EQ(InterfaceElements(live.value(), kInterface), installed);

  // A client's own object describes the same interface.
  QDBusMessage create = QDBusMessage::createMethodCall(kService, kServerPath, kServerInterface,
                                                       QStringLiteral("CreateObject"));
  create << QStringLiteral("Calyxon.DeviceManager");
  const QDBusReply<QDBusObjectPath> path = QDBusConnection::sessionBus().call(create);
  ASSERT_TRUE(path.isValid());
  // This reply needs no check of its own: a failed call yields a default value without elements,
  // which cannot equal the installed list that was checked above.
  const QDBusReply<QString> own = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
      kService, path.value().path(), QStringLiteral("org.freedesktop.DBus.Introspectable"),
      QStringLiteral("Introspect")));
  EXPECT_EQ(InterfaceElements(own.value(), kInterface), installed);
}

// Returns the raw reply, so a caller can look at the new object's path or at the error name. The
// connection passed in decides who owns the object, since the host tells clients apart by their
// bus connection.
QDBusMessage Create(QDBusConnection& bus, const QString& progId) {
  QDBusMessage create = QDBusMessage::createMethodCall(kService, kServerPath, kServerInterface,
                                                       QStringLiteral("CreateObject"));
  create << progId;
  return bus.call(create);
}
// The path is wrapped in QDBusObjectPath so that it travels as type "o"; a bare QString would be
// sent as "s", a different signature.
QDBusMessage Release(QDBusConnection& bus, const QString& path) {
  QDBusMessage release = QDBusMessage::createMethodCall(kService, kServerPath, kServerInterface,
                                                        QStringLiteral("Release"));
  release << QVariant::fromValue(QDBusObjectPath(path));
  return bus.call(release);
}
// Besides reading a gain, this is the probe the lifecycle tests use on a path: a value means the
// caller may use the object, AccessDenied that it belongs to another client, UnknownObject that it
// is gone.
QDBusMessage MicGain(QDBusConnection& bus, const QString& path, int channel) {
  QDBusMessage get =
      QDBusMessage::createMethodCall(kService, path, kInterface, QStringLiteral("AI_MicGain"));
  get << channel;
  return bus.call(get);
}

TEST_F(ServerBus, ObjectsBelongToTheirClientUntilReleased) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // A named connection gets its own unique name on the bus, so this one process appears to the
  // host as two separate clients.
  QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other");
  ASSERT_TRUE(other.isConnected());

  const QDBusMessage first = Create(bus, QStringLiteral("Calyxon.DeviceManager"));
  const QDBusMessage second = Create(bus, QStringLiteral("Calyxon.DeviceManager"));
  ASSERT_EQ(first.type(), QDBusMessage::ReplyMessage) << first.errorMessage().toStdString();
  const QString path = first.arguments().at(0).value<QDBusObjectPath>().path();
  // Creating twice gives two objects, even for the same client and the same kind.
  EXPECT_NE(second.arguments().at(0).value<QDBusObjectPath>().path(), path);
  EXPECT_EQ(MicGain(bus, path, 0).arguments().value(0).toInt(), 10);

  // The other client's attempts come before the owner's release, because afterwards the path would
  // answer UnknownObject to everyone and ownership could no longer be seen. Its refused Release
  // must also leave the object in place, which the owner's successful one then shows.
  EXPECT_EQ(MicGain(other, path, 0).errorName(), "org.freedesktop.DBus.Error.AccessDenied");
  EXPECT_EQ(Release(other, path).errorName(), "org.freedesktop.DBus.Error.AccessDenied");
  EXPECT_EQ(Release(bus, path).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(MicGain(bus, path, 0).errorName(), "org.freedesktop.DBus.Error.UnknownObject");
  EXPECT_EQ(Release(bus, path).errorName(), "org.freedesktop.DBus.Error.UnknownObject");

  const QDBusMessage app = Create(bus, QStringLiteral("Calyxon.Application"));
  ASSERT_EQ(app.type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(Create(bus, QStringLiteral("Calyxon.Nothing")).errorName(),
            "org.freedesktop.DBus.Error.InvalidArgs");
  QDBusConnection::disconnectFromBus("other");
}

TEST_F(ServerBus, AClientLeavingTheBusWithoutReleaseFreesItsObjects) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  QString path;
  {
    // The connection lives in an inner block because Qt closes it only when its name is removed
    // and the last QDBusConnection referring to it is gone. Were this variable still in scope at
    // disconnectFromBus, the client would not leave and its object would stay.
    QDBusConnection leaving = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "leaving");
    const QDBusMessage created = Create(leaving, QStringLiteral("Calyxon.DeviceManager"));
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage);
    path = created.arguments().at(0).value<QDBusObjectPath>().path();
    EXPECT_EQ(MicGain(bus, path, 0).errorName(), "org.freedesktop.DBus.Error.AccessDenied");
  }
  QDBusConnection::disconnectFromBus("leaving");
  // No signal tells another client of the release; the object's answer does.
  QString error;
  // The host learns of the departure in its own time, so the first answers may still be
  // AccessDenied. The loop asks again until the path is unknown, and gives up after
  // kProcessLimitMs.
  for (QDeadlineTimer deadline(kProcessLimitMs); !deadline.hasExpired();) {
    error = MicGain(bus, path, 0).errorName();
    if (error == "org.freedesktop.DBus.Error.UnknownObject") break;
  }
  EXPECT_EQ(error, "org.freedesktop.DBus.Error.UnknownObject");
}

// The general form of MicGain for any member. Each QVariant's own type sets the signature, so
// plain int values go out as "i".
QDBusMessage Member(QDBusConnection& bus, const QString& path, const QString& name,
                    const QVariantList& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kInterface, name);
  call.setArguments(arguments);
  return bus.call(call);
}

class CalibrationBus : public HostTest {
 protected:
  // The host logs every driver request, so the calibration blocks it sends can be read.
  void SetUp() override {
    // The host copies the environment when it starts, so the variable has to be set before
    // HostTest::SetUp and can be removed right after it. Removing it keeps the hosts of later
    // tests from writing to this log.
    qputenv("CALYXON_SIM_LOG", QByteArray::fromStdString(log_.File("requests.log")));
    HostTest::SetUp();
    qunsetenv("CALYXON_SIM_LOG");
  }
  // The first microphone block's channel byte and first value, as sent in each write.
  QStringList FirstMicBlocks() {
    QStringList found;
    const QString text = QString::fromStdString(TempDir::Read(log_.File("requests.log")));
    // Vendor CONTROL frame of command 0xB5 (company id 0019a7), block of channel 0.
    const QString head = QStringLiteral("0008000019a7b500");
    // The frame head is 16 hex digits; the 4 digits after it are the first value's two bytes, so
    // "...b5003412" yields "3412". Matches are collected in log order, which is the order of the
    // writes.
    for (qsizetype at = text.indexOf(head); at >= 0; at = text.indexOf(head, at + 1)) {
      found << text.mid(at + head.size(), 4);
    }
    return found;
  }
  TempDir log_;
};

TEST_F(CalibrationBus, EachClientWritesTheTableItStaged) {
  QDBusConnection first = QDBusConnection::sessionBus();
  QDBusConnection second = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "second");
  // value(0) gives an invalid QVariant when the reply is an error without arguments, so a failed
  // creation ends as an empty path and is caught by the assertions below.
  const QString a = Create(first, QStringLiteral("Calyxon.DeviceManager"))
                        .arguments()
                        .value(0)
                        .value<QDBusObjectPath>()
                        .path();
  const QString b = Create(second, QStringLiteral("Calyxon.DeviceManager"))
                        .arguments()
                        .value(0)
                        .value<QDBusObjectPath>()
                        .path();
  ASSERT_FALSE(a.isEmpty());
  ASSERT_FALSE(b.isEmpty());
  // Only the first client stages a value, yet the second one writes first. With a table common to
  // both, the second client's write would already carry 0x1234. The expected list shows it sending
  // 0x8000 ("0080") and the first client sending 0x1234 ("3412").
  EXPECT_TRUE(Member(first, a, "CalibrateMic", {0, 0, 0x1234}).arguments().value(0).toBool());
  EXPECT_TRUE(Member(second, b, "WriteCalibrationData", {}).arguments().value(0).toBool());
  EXPECT_TRUE(Member(first, a, "WriteCalibrationData", {}).arguments().value(0).toBool());
  // Low byte first: the second client's untouched entry, then the first client's value.
  EXPECT_EQ(FirstMicBlocks(), (QStringList{"0080", "3412"}));
  QDBusConnection::disconnectFromBus("second");
}

// The change signals one connection receives from the panel's objects, by object path.
class SignalRecorder : public QObject {
  Q_OBJECT

 public:
  // Subscribes to PropertiesChanged on each path separately, including paths the connection does
  // not own; whether such a signal then arrives is for the host to decide. The stored copy of the
  // connection keeps it open for as long as the recorder lives.
  SignalRecorder(QDBusConnection bus, const QStringList& watched) : bus_(std::move(bus)) {
    for (const QString& path : watched) {
      EXPECT_TRUE(bus_.connect(kService, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                               QStringLiteral("PropertiesChanged"), this,
                               SLOT(OnSignal(QDBusMessage))));
    }
  }
  // Runs the event loop until a signal from the path has come; false after the limit.
  bool WaitFor(const QString& path) {
    // The list is checked before waiting, so a signal that came earlier counts at once. OnSignal
    // ends the loop for any path, hence the new check each round with only the time left. The
    // timer is bound to the local loop and dies with it, and loop_ is cleared so that no later
    // signal touches a destroyed loop.
    QDeadlineTimer deadline(kProcessLimitMs);
    while (!paths.contains(path)) {
      if (deadline.hasExpired()) return false;
      QEventLoop loop;
      loop_ = &loop;
      QTimer::singleShot(deadline.remainingTime(), &loop, &QEventLoop::quit);
      loop.exec();
      loop_ = nullptr;
    }
    return true;
  }
  // Paths in order of arrival, repeats included. The list is not cleared between waits, so WaitFor
  // tells that a path has been heard at some time, not that it was heard anew.
  QStringList paths;

 public slots:
  // Taking the whole QDBusMessage gives access to the sender's object path, which the signal's
  // arguments do not contain. loop_ is null when the signal is delivered outside WaitFor, for
  // example by processEvents.
  void OnSignal(const QDBusMessage& message) {
    paths << message.path();
    if (loop_ != nullptr) loop_->quit();
  }

 private:
  QDBusConnection bus_;
  QEventLoop* loop_ = nullptr;
};

// Gives an empty path for an error reply, so callers need to check only for emptiness.
QString PathOf(const QDBusMessage& created) {
  return created.arguments().value(0).value<QDBusObjectPath>().path();
}

QDBusMessage SetProperty(QDBusConnection& bus, const QString& path, const QString& name,
                         const QVariant& value) {
  // Properties.Set takes interface, name and a variant. The QDBusVariant wrapper makes the value
  // travel as "v"; without it a plain int would go out as "i" and the signature would not match.
  QDBusMessage set = QDBusMessage::createMethodCall(
      kService, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
  set << kInterface << name << QVariant::fromValue(QDBusVariant(value));
  return bus.call(set);
}

TEST_F(ServerBus, ACreatedObjectsSignalsReachItsClientAloneAndTheSharedObjectsEveryone) {
  QDBusConnection owner = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "owner");
  QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other");
  const QString own = PathOf(Create(owner, QStringLiteral("Calyxon.DeviceManager")));
  const QString others = PathOf(Create(other, QStringLiteral("Calyxon.DeviceManager")));
  ASSERT_FALSE(own.isEmpty());
  ASSERT_FALSE(others.isEmpty());
  {
    // Both listen to every object they know of.
    SignalRecorder ownerHears(owner, {kShared, own, others});
    SignalRecorder otherHears(other, {kShared, own, others});
    // One change made through the owner's object is announced by every manager: the owner's, the
    // other client's and the shared one. The test is about who receives which of these.
    ASSERT_EQ(SetProperty(owner, own, QStringLiteral("Wordclock"), 1).type(),
              QDBusMessage::ReplyMessage);
    ASSERT_TRUE(ownerHears.WaitFor(own));
    ASSERT_TRUE(otherHears.WaitFor(others));
    ASSERT_TRUE(otherHears.WaitFor(kShared));
    // A call answered after the change has been signalled: every signal of it has come.
    EXPECT_EQ(MicGain(owner, own, 0).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(MicGain(other, others, 0).type(), QDBusMessage::ReplyMessage);
    // Signals that have reached the process are still queued for the recorders until events are
    // processed. Delivering them now is what gives the two EXPECT_FALSE checks below their
    // meaning; otherwise a stray signal could be waiting unseen.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ownerHears.paths.contains(kShared));
    EXPECT_FALSE(ownerHears.paths.contains(others)) << ownerHears.paths.join(' ').toStdString();
    EXPECT_FALSE(otherHears.paths.contains(own)) << otherHears.paths.join(' ').toStdString();
  }
  QDBusConnection::disconnectFromBus("owner");
  QDBusConnection::disconnectFromBus("other");
}

// More objects than one slice of signals: every one of them hears each change.
TEST_F(ServerBus, EveryObjectOfAClientHearsAChangeHoweverManyItHolds) {
  constexpr int kObjects = 40;
  QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "many");
  QStringList paths;
  for (int i = 0; i < kObjects; ++i) {
    paths << PathOf(Create(bus, QStringLiteral("Calyxon.DeviceManager")));
    ASSERT_FALSE(paths.back().isEmpty());
  }
  {
    SignalRecorder hears(bus, paths);
    // The change goes through the shared object, so none of the client's own 40 is the one being
    // written to and all of them have to pass it on.
    ASSERT_EQ(SetProperty(bus, kShared, QStringLiteral("Wordclock"), 1).type(),
              QDBusMessage::ReplyMessage);
    // The signals may come in any order, as WaitFor keeps those for other paths as well. EXPECT
    // lets the loop name each object that stayed silent.
    for (const QString& path : paths) EXPECT_TRUE(hears.WaitFor(path)) << path.toStdString();
  }
  QDBusConnection::disconnectFromBus("many");
}

TEST_F(ServerBus, AClientHoldsAtMostItsLimitOfObjects) {
  constexpr int kLimit = 256;
  QDBusConnection bus = QDBusConnection::sessionBus();
  QStringList paths;
  for (int i = 0; i < kLimit; ++i) {
    // Both kinds of object alternate, 128 of each, so the limit is shown to cover them together.
    // The count starts at zero because each test has a freshly started host.
    const QDBusMessage created = Create(bus, i % 2 == 0 ? QStringLiteral("Calyxon.DeviceManager")
                                                        : QStringLiteral("Calyxon.Application"));
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << i;
    paths << PathOf(created);
  }
  const QDBusMessage refused = Create(bus, QStringLiteral("Calyxon.DeviceManager"));
  EXPECT_EQ(refused.errorName(), "org.freedesktop.DBus.Error.LimitsExceeded");
  EXPECT_TRUE(refused.errorMessage().contains(QStringLiteral("256")))
      << refused.errorMessage().toStdString();
  // Another client is not held back, and a release makes room again.
  QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other");
  EXPECT_EQ(Create(other, QStringLiteral("Calyxon.DeviceManager")).type(),
            QDBusMessage::ReplyMessage);
  QDBusConnection::disconnectFromBus("other");
  // The last path has index 255, which is odd, so an Application object is released and a
  // DeviceManager takes its place: the room freed is not tied to a kind. The list is back at 256
  // paths, and all are released at the end.
  ASSERT_EQ(Release(bus, paths.takeLast()).type(), QDBusMessage::ReplyMessage);
  const QDBusMessage again = Create(bus, QStringLiteral("Calyxon.DeviceManager"));
  EXPECT_EQ(again.type(), QDBusMessage::ReplyMessage);
  paths << PathOf(again);
  for (const QString& path : paths)
    EXPECT_EQ(Release(bus, path).type(), QDBusMessage::ReplyMessage);
}

TEST_F(ServerBus, CallsQueuedByAClientThatHasLeftAreDropped) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // QDBusPendingCall has no default constructor, so it starts as an error and is replaced inside
  // the block. It is declared outside because its reply is awaited only after the leaving client
  // has gone.
  QDBusPendingCall held(QDBusPendingCall::fromError(QDBusError()));
  {
    QDBusConnection leaving = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "leaving");
    ASSERT_TRUE(leaving.isConnected());
    // The panel's thread is kept busy until it has seen the client leave.
    QDBusMessage hold = QDBusMessage::createMethodCall(kService, QStringLiteral("/test"), QString(),
                                                       QStringLiteral("HoldUntilLeft"));
    hold << leaving.baseService();
    // The call must be asynchronous: its reply comes only once the leaving client is off the bus,
    // and that happens further down in this same thread. A blocking call would wait for it in
    // vain.
    held = bus.asyncCall(hold, kProcessLimitMs);
    // StartHost has already consumed the "ready" line, so the next line of output is "holding".
    // Going on before it could let the calls below be handled before the hold begins.
    ASSERT_TRUE(host_.waitForReadyRead(kProcessLimitMs));
    ASSERT_EQ(host_.readLine().trimmed(), "holding");
    // Calls that queue up behind the hold, then the client goes.
    for (const char* member : {"SetAI_MicGain", "SetAI_InstGain"}) {
      QDBusMessage set =
          QDBusMessage::createMethodCall(kService, kShared, kInterface, QString::fromUtf8(member));
      set << 0 << 40;
      // send() does not wait for a reply, which the held host could not give yet.
      ASSERT_TRUE(leaving.send(set));
    }
    // The bus daemon has passed them on once it answers a later call of the same client.
    const QDBusMessage ping = leaving.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
    ASSERT_EQ(ping.type(), QDBusMessage::ReplyMessage);
  }
  // The block has ended and dropped its reference, so this really closes the connection and lets
  // the hold finish.
  QDBusConnection::disconnectFromBus("leaving");
  held.waitForFinished();
  ASSERT_FALSE(held.isError()) << held.error().message().toStdString();
  // True is the host's word that it saw the client leave; without that, the values read next would
  // say nothing about dropped calls.
  ASSERT_EQ(held.reply().arguments().value(0).toBool(), true);

  // The shared object is open to every client, so ownership cannot explain a missing change. Had
  // the queued calls run, channel 0 would read 40 here and for AI_InstGain below; both still hold
  // their initial 10.
  EXPECT_EQ(MicGain(bus, kShared, 0).arguments().value(0).toInt(), 10);
  QDBusMessage inst =
      QDBusMessage::createMethodCall(kService, kShared, kInterface, QStringLiteral("AI_InstGain"));
  inst << 0;
  EXPECT_EQ(bus.call(inst).arguments().value(0).toInt(), 10);
}

}  // namespace
}  // namespace Calyxon::Testing

#include "ServerBusTest.moc"
