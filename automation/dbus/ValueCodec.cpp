#include "automation/dbus/ValueCodec.h"

#include <QString>

namespace Calyxon::Automation {

QVariant ToVariant(const Value& value) {
  struct Visitor {
    QVariant operator()(bool v) const { return QVariant(v); }
    QVariant operator()(int32_t v) const { return QVariant(static_cast<int>(v)); }
    QVariant operator()(uint32_t v) const { return QVariant(static_cast<uint>(v)); }
    QVariant operator()(uint16_t v) const { return QVariant::fromValue(static_cast<ushort>(v)); }
    // Unit names and paths are 8-bit text taken as UTF-8; bytes that are not valid
    // UTF-8 become replacement characters rather than an invalid D-Bus string.
    QVariant operator()(const std::string& v) const {
      return QVariant(QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())));
    }
  };
  return std::visit(Visitor{}, value);
}

std::optional<Value> FromVariant(const QVariant& variant, char code) {
  const int type = variant.metaType().id();
  switch (code) {
    case 'b':
      if (type == QMetaType::Bool) return Value(variant.toBool());
      break;
    case 'i':
      if (type == QMetaType::Int) return Value(static_cast<int32_t>(variant.toInt()));
      break;
    case 'u':
      if (type == QMetaType::UInt) return Value(static_cast<uint32_t>(variant.toUInt()));
      break;
    case 'q':
      if (type == QMetaType::UShort) return Value(static_cast<uint16_t>(variant.toUInt()));
      break;
    case 's':
      if (type == QMetaType::QString) return Value(variant.toString().toStdString());
      break;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace Calyxon::Automation
