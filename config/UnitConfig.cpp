/*
 * Turns a snapshot of one unit's settings into an XML tree, and walks such a tree to hand its
 * values to a sink. The two directions share no table: each element and child name is spelled once
 * in the writer and once in the reader, so a change to one needs the same change in the other.
 * Numbers travel as integer text, and most on/off settings as the mere presence of an empty child.
 * The remaining functions derive the name of the file that belongs to a unit.
 */
#include "config/UnitConfig.h"

#include "platform/CommandLine.h"
#include "platform/Folders.h"

namespace Calyxon::Config {
namespace {

// A false flag leaves no trace in the tree. The reader tests only for the child's name, so writing
// a flag with the text 0 would load as on.
void AddFlag(HapiXml& element, const char* name, bool present) {
  if (present) element.AddFlagChild(name);
}

// Wrapping the number keeps a stored 0 distinct from a child that was absent, which stays an empty
// optional.
std::optional<int> ChildValue(const HapiXml& child) { return child.GetIntText(); }

}  // namespace

HapiXml BuildUnitDocument(const UnitFileSnapshot& s) {
  HapiXml root{std::string(kUnitFileRoot)};

  // The reader has no branch for this element, so a load passes over it and the version numbers
  // have no effect there.
  HapiXml firmware("Firmware");
  firmware.AddValueChild("major", s.firmwareMajor);
  firmware.AddValueChild("minor", s.firmwareMinor);
  // AddChild stores a copy, so an element must have all its children before it is added; later
  // additions to the local would be lost.
  root.AddChild(firmware);

  // Child order matters here: the reader applies these numbers one by one in document order and
  // may stop at one, leaving whatever follows unapplied.
  HapiXml unit("Unit");
  unit.AddValueChild("adat", s.adat);
  unit.AddValueChild("sync", s.sync);
  AddFlag(unit, "master", s.master);
  unit.AddValueChild("src", s.src);
  unit.AddValueChild("wck", s.wck);
  unit.AddValueChild("fp", s.fp);
  AddFlag(unit, "id", s.identify);
  root.AddChild(unit);

  for (size_t c = 0; c < s.analog.size(); ++c) {
    const UnitFileSnapshot::Analog& a = s.analog[c];
    HapiXml analog("Analog");
    analog.SetAttribute("i", static_cast<int>(c));
    analog.AddValueChild("l", a.inputLineup);
    analog.AddValueChild("g", a.outputLineup);
    AddFlag(analog, "O", a.clipsafe);
    // Channels 0 to 3 carry the microphone fields. Names are case-sensitive: "P" is phantom and
    // "p" is phase.
    if (c <= 3) {
      analog.AddValueChild("m", a.micGain);
      AddFlag(analog, "P", a.phantom);
      analog.AddValueChild("f", a.filter);
      AddFlag(analog, "p", a.phase);
    }
    // Only channels 0 and 1 add these two, so channel 2 has microphone fields but no "i" child,
    // and channel 5 has neither group.
    if (c <= 1) {
      analog.AddValueChild("i", a.instGain);
      AddFlag(analog, "ms", a.midSide);
    }
    root.AddChild(analog);
  }

  HapiXml digital("digital");
  digital.AddValueChild("fs", s.digitalRate);
  digital.AddValueChild("bits", s.digitalBits);
  digital.AddValueChild("sync", s.digitalSync);
  digital.AddValueChild("type", s.digitalType);
  digital.AddValueChild("cs", s.channelStatus);
  root.AddChild(digital);

  // The level is the element's own text, beside its children, and the reader takes it from there.
  HapiXml volume("Volume", s.volume);
  volume.AddValueChild("E", s.volumeAssign);
  AddFlag(volume, "m", s.volumeMute);
  AddFlag(volume, "L", s.volumeLock);
  root.AddChild(volume);

  root.AddChild(HapiXml("HP", s.headphone));

  // Outputs and their inputs both use the name "mix"; the nesting level and the attribute, "o"
  // outside and "i" inside, tell them apart.
  for (size_t m = 0; m < s.mixes.size(); ++m) {
    const UnitFileSnapshot::Mix& mix = s.mixes[m];
    HapiXml element("mix");
    element.SetAttribute("o", static_cast<int>(m));
    for (size_t i = 0; i < mix.inputs.size(); ++i) {
      const UnitFileSnapshot::MixInput& in = mix.inputs[i];
      HapiXml input("mix");
      input.SetAttribute("i", static_cast<int>(i));
      input.AddValueChild("g", in.gain);
      AddFlag(input, "m", in.mute);
      // One number is stored under a name that gives its meaning: a linked input with place 20
      // writes "b" 20 and "S" 1, an unlinked one "p" 20 and "S" 0. Unlike the flags, "S" is
      // written in both cases.
      input.AddValueChild(in.linked ? "b" : "p", in.place);
      input.AddValueChild("S", in.linked ? 1 : 0);
      element.AddChild(input);
    }
    element.AddValueChild("g", mix.busGain);
    AddFlag(element, "m", mix.busMute);
    element.AddValueChild("s", mix.solo);
    AddFlag(element, "d", mix.computerSource);
    root.AddChild(element);
  }
  return root;
}

// Elements are applied as they are met, so a stop leaves earlier ones in force. Unknown names are
// skipped at every level.
LoadOutcome ApplyUnitDocument(const HapiXml& root, UnitConfigSink& sink) {
  if (!root.HasName(kUnitFileRoot)) return LoadOutcome::Refused;
  for (const HapiXml& element : root.Children()) {
    if (element.HasName("Unit")) {
      // Both flags are gathered first and delivered after the numbers, wherever they stand among
      // the children. A stop returns before they are delivered.
      bool identify = false, master = false;
      for (const HapiXml& child : element.Children()) {
        std::optional<UnitValue> value;
        if (child.HasName("adat"))
          value = UnitValue::Adat;
        else if (child.HasName("sync"))
          value = UnitValue::Sync;
        else if (child.HasName("wck"))
          value = UnitValue::Wordclock;
        else if (child.HasName("src"))
          value = UnitValue::RateConverter;
        else if (child.HasName("fp"))
          value = UnitValue::FrontPanel;
        else if (child.HasName("id"))
          identify = true;
        else if (child.HasName("master"))
          master = true;
        // The test on value comes first, so flags and unknown children never reach the sink. Any
        // of the five numbers ends the load if the sink returns true.
        if (value && sink.ApplyUnitValue(*value, child.GetIntText())) {
          return LoadOutcome::StoppedAtAdat;
        }
      }
      sink.ApplyUnitFlags(identify, master);
    } else if (element.HasName("Analog")) {
      // The sink gets the whole channel in one call. Missing numbers stay empty, but a missing
      // flag arrives as false, the same as off; a repeated number keeps its last value.
      AnalogValues v;
      // The index is passed on as read; limiting it to real channels is up to the sink.
      v.channel = element.GetIntAttribute("i");
      for (const HapiXml& child : element.Children()) {
        if (child.HasName("l"))
          v.inputLineup = ChildValue(child);
        else if (child.HasName("g"))
          v.outputLineup = ChildValue(child);
        else if (child.HasName("f"))
          v.filter = ChildValue(child);
        else if (child.HasName("m"))
          v.micGain = ChildValue(child);
        else if (child.HasName("i"))
          v.instGain = ChildValue(child);
        else if (child.HasName("O"))
          v.clipsafe = true;
        else if (child.HasName("P"))
          v.phantom = true;
        else if (child.HasName("p"))
          v.phase = true;
        else if (child.HasName("ms"))
          v.midSide = true;
      }
      sink.ApplyAnalog(v);
    } else if (element.HasName("digital")) {
      DigitalValues v;
      for (const HapiXml& child : element.Children()) {
        if (child.HasName("fs"))
          v.rate = ChildValue(child);
        else if (child.HasName("bits"))
          v.bits = ChildValue(child);
        else if (child.HasName("sync"))
          v.sync = ChildValue(child);
        else if (child.HasName("type"))
          v.type = ChildValue(child);
        else if (child.HasName("cs"))
          v.channelStatus = ChildValue(child);
      }
      sink.ApplyDigital(v);
    } else if (element.HasName("Volume")) {
      VolumeValues v;
      v.volume = element.GetIntText();
      for (const HapiXml& child : element.Children()) {
        if (child.HasName("E"))
          v.assign = ChildValue(child);
        else if (child.HasName("m"))
          v.mute = true;
        else if (child.HasName("L"))
          v.lock = true;
      }
      sink.ApplyVolume(v);
    } else if (element.HasName("HP")) {
      sink.ApplyHeadphone(element.GetIntText());
    } else if (element.HasName("mix")) {
      MixValues v;
      v.mix = element.GetIntAttribute("o");
      for (const HapiXml& child : element.Children()) {
        if (child.HasName("g"))
          v.busGain = ChildValue(child);
        else if (child.HasName("s"))
          v.solo = ChildValue(child);
        else if (child.HasName("m"))
          v.busMute = true;
        else if (child.HasName("d"))
          v.computerSource = true;
        else if (child.HasName("mix")) {
          // Balance and pan are kept apart, and "S" may come after either, so the choice between
          // them is left to the sink, which sees the complete input.
          MixInputValues in;
          in.input = child.GetIntAttribute("i");
          for (const HapiXml& field : child.Children()) {
            if (field.HasName("g"))
              in.gain = ChildValue(field);
            else if (field.HasName("b"))
              in.balance = ChildValue(field);
            else if (field.HasName("p"))
              in.pan = ChildValue(field);
            else if (field.HasName("S"))
              in.linked = ChildValue(field);
            else if (field.HasName("m"))
              in.mute = true;
          }
          // Inputs keep document order and are not merged by index, so the sink must go by the
          // input field, not the position.
          v.inputs.push_back(in);
        }
      }
      sink.ApplyMix(v);
    }
  }
  sink.FinishLoad();
  return LoadOutcome::Applied;
}

// The unit name is inserted unchanged: program "/opt/panel" and unit "A" give "/opt/panel.A.xml".
// Names that may hold separators go through SafeUnitName first.
std::string UnitFilePathFromCommandLine(std::string_view commandLine, std::string_view unitName) {
  const std::string program = Calyxon::Platform::ProgramPathFromCommandLine(commandLine);
  if (program.empty()) return {};
  return program + "." + std::string(unitName) + ".xml";
}

std::string SafeUnitName(std::string_view unitName) {
  std::string name(unitName);
  // Replacing byte for byte keeps the length, and UTF-8 names survive because bytes of multi-byte
  // characters never equal these three.
  for (char& c : name) {
    if (c == '/' || c == '\\' || c == '\0') c = '_';
  }
  return name;
}

// The program file is joined into a command line so that the naming rule stays in one function.
std::string UnitFilePath(std::string_view unitName) {
  const std::vector<std::string> program{Calyxon::Platform::ProgramFile()};
  return UnitFilePathFromCommandLine(Calyxon::Platform::JoinCommandLine(program),
                                     SafeUnitName(unitName));
}

}  // namespace Calyxon::Config
