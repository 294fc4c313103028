// The usage text of calyxon-ctl, shown by --help and on a usage error; laid out so that
// it also serves as the manual page's body.
#pragma once

namespace Calyxon::Ctl {

// Written by hand, so a change to the rows of kSnapshotMembers must be repeated here; the snapshot
// command's own usage line is built from that table and follows by itself. The exit statuses
// listed must likewise agree with the values the commands return. Descriptions start at column 30,
// and continuation lines are padded to match. The quotes in the "Verse 2" example keep the name
// one argument: without them the shell passes two, and save is refused with status 2. The text
// ends in a newline, so a caller need not add one. The int kUsage in SnapshotCommands.cpp is a
// separate constant, local to that file.
inline constexpr const char* kUsage =
    "Usage: calyxon-ctl [--help] COMMAND [ARGUMENTS...]\n"
    "\n"
    "Drives the Calyxon control panel through its automation interface on the D-Bus\n"
    "session bus. When no panel runs, the bus starts one. Every command works on the unit\n"
    "that the panel has selected.\n"
    "\n"
    "Commands:\n"
    "  list                        print every member: kind, name, parameters, type,\n"
    "                              dispatch id and help string\n"
    "  get NAME [PARAMS...]        print the value of a property\n"
    "  set NAME [PARAMS...] VALUE  change a property\n"
    "  call NAME [ARGS...]         call a method and print its result\n"
    "  watch                       print each change as a line (NAME [PARAMS...] VALUE)\n"
    "                              until interrupted\n"
    "  sim COMMAND [ARGUMENTS...]  the demo controls of a panel on the simulated driver:\n"
    "                              units; plug [M.m]; unplug UNIT; knob UNIT GAIN;\n"
    "                              encoder UNIT on|off; jack UNIT CHANNEL line|mic|inst;\n"
    "                              lock UNIT on|off;\n"
    "                              signal UNIT input|digital|playback|adat INDEX DBFS\n"
    "  snapshot list               print the names of the saved snapshots, one a line\n"
    "  snapshot save NAME          save the unit's whole state as NAME (replacing one\n"
    "                              of that name)\n"
    "  snapshot recall NAME        put the snapshot NAME back on the unit\n"
    "  snapshot rename OLD NEW     give the snapshot OLD the name NEW\n"
    "  snapshot delete NAME        delete the snapshot NAME\n"
    "\n"
    "Values: numbers in decimal or with 0x; booleans as true/false, on/off, yes/no or\n"
    "1/0; a string as one argument.\n"
    "\n"
    "Examples:\n"
    "  calyxon-ctl get AI_MicGain 0\n"
    "  calyxon-ctl set AI_PhantomPower 1 on\n"
    "  calyxon-ctl set Samplerate 96000\n"
    "  calyxon-ctl call SaveConfigFile /home/me/studio.xml\n"
    "  calyxon-ctl snapshot save \"Verse 2\"\n"
    "\n"
    "Exit status: 0 success; 1 the member answered false, the panel refused a snapshot\n"
    "command, or the panel could not be reached (a one-line reason on standard error);\n"
    "2 a usage error.\n";

}  // namespace Calyxon::Ctl
