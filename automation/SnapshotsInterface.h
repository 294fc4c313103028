// The D-Bus face of the snapshot store, as one table: each method's name, the store
// operation it makes, its arguments and its answer; and the error name of each refusal.
// The live object dispatches from it and the installed introspection file is made from
// it, so the two never differ. Qt-free.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "automation/BusNames.h"
#include "automation/Snapshots.h"

namespace Calyxon::Automation {

inline constexpr std::string_view kSnapshotsInterfaceName = BusNames::kSnapshotsInterface;
// Sent, without arguments, after every change of the snapshots (made by any client or by
// the panel itself).
inline constexpr std::string_view kSnapshotsChangedSignal = "Changed";

enum class SnapshotOperation { kList, kSave, kRecall, kRename, kDelete };

struct SnapshotMember {
  SnapshotOperation operation;
  std::string_view name;
  std::string_view in;  // the arguments' D-Bus signature
  std::array<std::string_view, 2> inNames;
  std::string_view out;  // the answer's signature, empty for none
  std::string_view outName;
};

inline constexpr std::array<SnapshotMember, 5> kSnapshotMembers{{
    {SnapshotOperation::kList, "List", "", {}, "as", "names"},
    {SnapshotOperation::kSave, "Save", "s", {"name"}, "", ""},
    {SnapshotOperation::kRecall, "Recall", "s", {"name"}, "", ""},
    {SnapshotOperation::kRename, "Rename", "ss", {"old", "new"}, "", ""},
    {SnapshotOperation::kDelete, "Delete", "s", {"name"}, "", ""},
}};
static_assert([] {
  for (const SnapshotMember& member : kSnapshotMembers) {
    if (member.in.size() > member.inNames.size()) return false;
    for (size_t i = 0; i < member.inNames.size(); ++i) {
      if (member.inNames[i].empty() != (i >= member.in.size())) return false;
    }
  }
  return true;
}());

// The last part of a refusal's D-Bus error name ("InvalidName", ...); empty for kNone.
[[nodiscard]] constexpr std::string_view SnapshotErrorSuffix(SnapshotError error) {
  switch (error) {
    case SnapshotError::kNone:
      break;
    case SnapshotError::kInvalidName:
      return "InvalidName";
    case SnapshotError::kNotFound:
      return "NotFound";
    case SnapshotError::kExists:
      return "Exists";
    case SnapshotError::kDamaged:
      return "Damaged";
    case SnapshotError::kFolderUnusable:
      return "FolderUnusable";
    case SnapshotError::kNoUnit:
      return "NoUnit";
    case SnapshotError::kFailed:
      return "Failed";
  }
  return {};
}

// The <interface> element, indented for a <node>, and a whole document holding only it.
[[nodiscard]] std::string SnapshotsInterfaceXml();
[[nodiscard]] std::string SnapshotsIntrospectionDocument();

}  // namespace Calyxon::Automation
