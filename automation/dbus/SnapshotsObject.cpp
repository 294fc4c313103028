/*
 * Turns a snapshot call into one store operation and its result into a reply. The server looks up
 * the row with Find and passes it to Answer, which checks the argument types, runs the row's
 * operation and replies with the names, an empty reply or an error. The object keeps only
 * references, so the store and the devices must outlive it.
 */
#include "automation/dbus/SnapshotsObject.h"

#include <QStringList>
#include <string>
#include <vector>

#include "automation/dbus/BusNames.h"
#include "hardware/Devices.h"

namespace Calyxon::Automation {
namespace {

// The length is passed on because a string_view need not end in a null character.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QDBusMessage Refusal(const QDBusMessage& message, const SnapshotResult& result) {
  return message.createErrorReply(QString::fromLatin1(BusNames::kSnapshotsErrorPrefix) +
                                      Text(SnapshotErrorSuffix(result.error)),
                                  Text(result.message));
}

}  // namespace

SnapshotsObject::SnapshotsObject(SnapshotStore& store, Hardware::Devices& devices)
    : store_(store), devices_(devices) {}

const SnapshotMember* SnapshotsObject::Find(const QString& name) {
  for (const SnapshotMember& member : kSnapshotMembers) {
    if (name == Text(member.name)) return &member;
  }
  return nullptr;
}

QString SnapshotsObject::IntrospectionXml() {
  // Built on the first call and shared by later ones.
  static const QString xml = QString::fromStdString(SnapshotsInterfaceXml());
  return xml;
}

QDBusMessage SnapshotsObject::ChangedSignal(const QString& path) {
  return QDBusMessage::createSignal(path, Bus::kSnapshotsInterface, Text(kSnapshotsChangedSignal));
}

QDBusMessage SnapshotsObject::Answer(const QDBusMessage& message, const SnapshotMember& member) {
  // This check is what lets text(i) index the arguments without a bounds test, so a row's
  // signature must cover every index its case reads: two for kRename, one for kSave, kRecall and
  // kDelete.
  if (message.signature() != Text(member.in)) {
    return message.createErrorReply(
        Bus::kErrorInvalidArgs, QStringLiteral("%1 takes (%2), not (%3)")
                                    .arg(message.member(), Text(member.in), message.signature()));
  }
  const QVariantList arguments = message.arguments();
  const auto text = [&](int i) { return arguments.at(i).toString().toStdString(); };
  SnapshotResult result;
  std::vector<std::string> names;
  switch (member.operation) {
    case SnapshotOperation::kList:
      result = store_.List(&names);
      break;
    case SnapshotOperation::kSave:
      result = store_.Save(devices_, text(0));
      break;
    case SnapshotOperation::kRecall:
      result = store_.Recall(devices_, text(0));
      break;
    case SnapshotOperation::kRename:
      result = store_.Rename(text(0), text(1));
      break;
    case SnapshotOperation::kDelete:
      result = store_.Delete(text(0));
      break;
  }
  if (!result) return Refusal(message, result);
  // Only a list carries data back; with no snapshots it is an empty array, not an error.
  if (member.operation != SnapshotOperation::kList) return message.createReply();
  QStringList list;
  list.reserve(static_cast<qsizetype>(names.size()));
  for (const std::string& name : names) list << QString::fromStdString(name);
  return message.createReply(list);
}

}  // namespace Calyxon::Automation
