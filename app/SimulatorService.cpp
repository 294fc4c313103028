/*
 * Turns calls from the bus into actions on the simulated driver and its units. Register exports
 * the object, after which a client's call arrives at a slot. The slots that act on one unit ask
 * the driver for it by index on each call, so a unit unplugged between two calls is simply not
 * found. Text arguments go through the parsers first, and what they reject comes back as false or
 * -1 before the driver or unit is changed. The driver is the only state kept here.
 */
#include "app/SimulatorService.h"

#include <QDBusConnectionInterface>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <optional>

#include "sim/SimDriver.h"
#include "sim/SimUnit.h"

namespace Calyxon::App {
namespace {

// Empty text gives a default-constructed version, while nullopt means malformed text. "1.4"
// becomes 1, 4, 0, 0; "1.4.2" is refused because only two or four parts are accepted.
std::optional<Calyxon::Sim::FirmwareVersion> ParseFirmware(const QString& text) {
  Calyxon::Sim::FirmwareVersion version;
  if (text.isEmpty()) return version;
  const QStringList parts = text.split(QLatin1Char('.'));
  if (parts.size() != 2 && parts.size() != 4) return std::nullopt;
  uint8_t bytes[4] = {0, 0, 0, 0};
  for (qsizetype i = 0; i < parts.size(); ++i) {
    bool ok = false;
    const uint value = parts[i].toUInt(&ok);
    // Checked before the narrowing below, where 256 would wrap to 0. An empty part, as in "1.",
    // fails the conversion.
    if (!ok || value > 255) return std::nullopt;
    bytes[i] = static_cast<uint8_t>(value);
  }
  version.major = bytes[0];
  version.minor = bytes[1];
  version.build = bytes[2];
  version.revision = bytes[3];
  return version;
}

std::optional<Calyxon::Sim::SignalSource> ParseSource(const QString& name) {
  if (name == QLatin1String("input")) return Calyxon::Sim::SignalSource::AnalogueInput;
  if (name == QLatin1String("digital")) return Calyxon::Sim::SignalSource::DigitalInput;
  if (name == QLatin1String("playback")) return Calyxon::Sim::SignalSource::Playback;
  if (name == QLatin1String("adat")) return Calyxon::Sim::SignalSource::AdatReturn;
  return std::nullopt;
}

std::optional<Calyxon::Sim::InputType> ParseInput(const QString& name) {
  if (name == QLatin1String("line")) return Calyxon::Sim::InputType::Line;
  if (name == QLatin1String("mic")) return Calyxon::Sim::InputType::Mic;
  if (name == QLatin1String("inst")) return Calyxon::Sim::InputType::Instrument;
  return std::nullopt;
}

}  // namespace

SimulatorService::SimulatorService(std::shared_ptr<Calyxon::Sim::SimDriver> driver, QObject* parent)
    : QObject(parent), driver_(std::move(driver)) {}

bool SimulatorService::Register(QDBusConnection bus) {
  // The object is exported before the name is requested, so a client that sees the name appear
  // finds the object in place. ExportAllSlots makes each public slot a bus method: renaming or
  // retyping one changes the interface clients call.
  if (!bus.registerObject(QString::fromLatin1(kSimulatorPath),
                          QString::fromLatin1(BusNames::kSimulatorInterface), this,
                          QDBusConnection::ExportAllSlots)) {
    return false;
  }
  // Without queueing, a second panel gets its refusal at once instead of inheriting the name
  // later.
  return bus.interface()->registerService(QString::fromLatin1(kSimulatorService),
                                          QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement) ==
         QDBusConnectionInterface::ServiceRegistered;
}

QList<uint> SimulatorService::Units() {
  QList<uint> units;
  for (const uint32_t index : driver_->PresentUnits()) units.append(index);
  return units;
}

int SimulatorService::Plug(const QString& firmware) {
  const std::optional<Calyxon::Sim::FirmwareVersion> version = ParseFirmware(firmware);
  if (!version) return -1;
  Calyxon::Sim::UnitSetup setup;
  setup.firmware = *version;
  return static_cast<int>(driver_->PlugUnit(setup));
}

bool SimulatorService::Unplug(uint unit) { return driver_->UnplugUnit(unit); }

bool SimulatorService::TurnVolumeKnob(uint unit, int gain) {
  const std::shared_ptr<Calyxon::Sim::SimUnit> target = driver_->Unit(unit);
  // The range is tested before the cast to 16 bits, where 32768 would wrap to -32768, the "off"
  // value.
  if (!target || gain < INT16_MIN || gain > INT16_MAX) return false;
  return target->TurnVolumeKnob(static_cast<int16_t>(gain));
}

bool SimulatorService::PressEncoder(uint unit, bool pressed) {
  const std::shared_ptr<Calyxon::Sim::SimUnit> target = driver_->Unit(unit);
  if (!target) return false;
  target->PressEncoder(pressed);
  return true;
}

bool SimulatorService::PlugInput(uint unit, int channel, const QString& type) {
  const std::shared_ptr<Calyxon::Sim::SimUnit> target = driver_->Unit(unit);
  const std::optional<Calyxon::Sim::InputType> input = ParseInput(type);
  return target && input && target->PlugInput(channel, *input);
}

bool SimulatorService::SetDigitalLock(uint unit, bool locked) {
  const std::shared_ptr<Calyxon::Sim::SimUnit> target = driver_->Unit(unit);
  // False here means only that no such unit is present; setting the lock gives no result to pass
  // on.
  if (!target) return false;
  target->SetDigitalInputLock(locked);
  return true;
}

bool SimulatorService::SetSignalLevel(uint unit, const QString& source, int index, double dbfs) {
  const std::shared_ptr<Calyxon::Sim::SimUnit> target = driver_->Unit(unit);
  const std::optional<Calyxon::Sim::SignalSource> from = ParseSource(source);
  // A double from the bus may be NaN or infinite, so minus infinity cannot be used to ask for
  // silence.
  if (!target || !from || !std::isfinite(dbfs)) return false;
  return target->SetTestSignal(*from, index, dbfs);
}

}  // namespace Calyxon::App
