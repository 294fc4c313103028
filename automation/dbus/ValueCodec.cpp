/*
 * Converts between the automation Value and QVariant, keeping the integer widths and signs apart
 * because QtDBus derives the D-Bus type from the C++ type a QVariant holds. ToVariant dispatches
 * on the alternative the Value holds; FromVariant goes the other way and needs both the type code
 * and the variant's stored type to agree. Neither keeps any state.
 */
#include "automation/dbus/ValueCodec.h"

#include <QString>

namespace Calyxon::Automation {

QVariant ToVariant(const Value& value) {
  struct Visitor {
    QVariant operator()(bool v) const { return QVariant(v); }
    QVariant operator()(int32_t v) const { return QVariant(static_cast<int>(v)); }
    QVariant operator()(uint32_t v) const { return QVariant(static_cast<uint>(v)); }
    // QVariant has no constructor for ushort: a plain QVariant(v) would promote it to int and send
    // 'i' instead of 'q'.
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
  // The stored type is compared, not convertibility: code 'u' with an Int holding 5 gives no
  // value, and so does an unlisted code.
  const int type = variant.metaType().id();
  std::optional<Value> value;
  if (code == 'b' && type == QMetaType::Bool) {
    value.emplace(std::in_place_type<bool>, variant.toBool());
  } else if (code == 'i' && type == QMetaType::Int) {
    value.emplace(std::in_place_type<int32_t>, variant.toInt());
  } else if (code == 'u' && type == QMetaType::UInt) {
    value.emplace(std::in_place_type<uint32_t>, variant.toUInt());
  } else if (code == 'q' && type == QMetaType::UShort) {
    value.emplace(std::in_place_type<uint16_t>, static_cast<uint16_t>(variant.toUInt()));
  } else if (code == 's' && type == QMetaType::QString) {
    value.emplace(std::in_place_type<std::string>, variant.toString().toStdString());
  }
  return value;
}

}  // namespace Calyxon::Automation
