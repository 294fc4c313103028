// The simulator's demo controls on the session bus: while the panel runs on the simulated
// driver it serves com.veltrane.Calyxon.Simulator, so that a person trying the panel
// without a unit (calyxon-ctl sim ...) and the end-to-end tests can do at the simulated
// units what a user does at real ones: plug and unplug a unit, turn the front-panel
// volume knob, press the encoder, plug a line, microphone or instrument into a channel,
// lose or regain the digital input's lock and set an input signal's level. The panel
// sees each change the way it sees a real unit's: through the driver and the unit.
#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include "automation/BusNames.h"

namespace Calyxon::Sim {
class SimDriver;
}

namespace Calyxon::App {

inline constexpr const char* kSimulatorService = BusNames::kSimulatorService;
inline constexpr const char* kSimulatorPath = BusNames::kSimulatorPath;

class SimulatorService : public QObject {
  Q_OBJECT

 public:
  explicit SimulatorService(std::shared_ptr<Calyxon::Sim::SimDriver> driver,
                            QObject* parent = nullptr);

  // Registers the object and takes the service name on the bus; false when either is
  // taken (another panel on the simulator serves it).
  [[nodiscard]] bool Register(QDBusConnection bus);

 public Q_SLOTS:
  // The present units' indices.
  QList<uint> Units();
  // Plugs in a unit with the firmware "M.m" or "M.m.b.r" (empty: 1.4); its index, or -1
  // for a firmware text that is not one.
  int Plug(const QString& firmware);
  bool Unplug(uint unit);
  // A gain in 1/256 dB, -32768 off; false when the volume lock holds the knob.
  bool TurnVolumeKnob(uint unit, int gain);
  bool PressEncoder(uint unit, bool pressed);
  // "line", "mic" or "inst" into channel 0-3 (instrument on 0-1 only).
  bool PlugInput(uint unit, int channel, const QString& type);
  bool SetDigitalLock(uint unit, bool locked);
  // The level of a source at its origin in dBFS: "input" 0-7 at the jack, "digital" 0-1,
  // "playback" 0-11, "adat" 0-7.
  bool SetSignalLevel(uint unit, const QString& source, int index, double dbfs);

 private:
  std::shared_ptr<Calyxon::Sim::SimDriver> driver_;
};

}  // namespace Calyxon::App
