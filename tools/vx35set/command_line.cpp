/*
 * Turns vx35set's arguments into a CommandLine and runs the modes that need no window.
 * ParseCommandLine resets the CommandLine and takes each option with its value. It allows one mode
 * and ties --output to --device. RunCommandLine then prints help, the version or the camera list,
 * or runs the export and maps each ExportResult to a message on err and an exit status. The dialog
 * mode is parsed but refused by RunCommandLine, which only runs without a window.
 */
#include "tools/vx35set/command_line.h"

#include <charconv>
#include <optional>

#include "capture/v4l2_camera_list.h"
#include "tools/vx35set/camera_settings_export.h"

namespace {

// A position: decimal digits only, within int.
std::optional<int> ParsePosition(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  // The digit check runs first because from_chars would take a leading '-'; it also rejects empty
  // text, "+1" and spaces.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const auto [at, ec] = std::from_chars(text.data(), end, value);
  // An overflow such as "99999999999" comes back as an error rather than a wrapped number.
  if (ec != std::errc() || at != end) return std::nullopt;
  return value;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* error) {
  *line = {};
  bool modeGiven = false, outputGiven = false;
  // The first mode option wins; any second one, even the same option repeated, fails, so "--list
  // --list" is an error.
  const auto setMode = [&](CommandLine::Mode mode, const std::string& option) {
    if (modeGiven) {
      *error = option + " cannot be combined with another mode";
      return false;
    }
    modeGiven = true;
    line->mode = mode;
    return true;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string option = args[i], value;
    bool hasValue = false;
    // Only options starting with "--" are split at the first '=': "--device=0" gives "--device"
    // and "0", while "-h=1" is kept whole and is then unknown.
    if (const std::size_t equals = option.find('='); option.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = option.substr(equals + 1);
      option.resize(equals);
      hasValue = true;
    }
    const bool takesValue = option == "--device" || option == "--output";
    if (!takesValue && hasValue) {
      *error = option + " takes no value";
      return false;
    }
    // The next argument is taken as the value whatever it looks like, so "--output --list" names a
    // file "--list".
    if (takesValue && !hasValue) {
      if (i + 1 == args.size()) {
        *error = option + " needs a value";
        return false;
      }
      value = args[++i];
    }
    if (option == "--list") {
      if (!setMode(CommandLine::Mode::kList, option)) return false;
    } else if (option == "--help" || option == "-h") {
      if (!setMode(CommandLine::Mode::kHelp, option)) return false;
    } else if (option == "--version") {
      if (!setMode(CommandLine::Mode::kVersion, option)) return false;
    } else if (option == "--device") {
      // --device is itself the export mode, so it cannot join --list, --help or --version.
      if (!setMode(CommandLine::Mode::kExport, option)) return false;
      const std::optional<int> position = ParsePosition(value);
      if (!position) {
        *error = "--device needs a camera position (0, 1, ...), not \"" + value + "\"";
        return false;
      }
      line->device = *position;
    } else if (option == "--output") {
      // Empty names come from "--output=" or an empty next argument.
      if (outputGiven || value.empty()) {
        *error = outputGiven ? "--output given twice" : "--output needs a file name";
        return false;
      }
      outputGiven = true;
      line->output = value;
    } else {
      *error = "unknown argument \"" + args[i] + "\"";
      return false;
    }
  }
  // Checked after the loop because --output may come before --device.
  if (outputGiven && line->mode != CommandLine::Mode::kExport) {
    *error = "--output goes with --device";
    return false;
  }
  return true;
}

std::string UsageText(const std::string& version) {
  return "vx35set " + version +
         " - saves a camera's property ranges and values to VX35.INI\n"
         "\n"
         "Usage:\n"
         "  vx35set                        open the dialog\n"
         "  vx35set --list                 print the cameras: position, name, device node\n"
         "  vx35set --device N [--output FILE]\n"
         "                                 save the settings of camera N (its position in\n"
         "                                 the list) to FILE, VX35.INI in the current\n"
         "                                 folder by default, without a window\n"
         "  vx35set --help                 print this text\n"
         "  vx35set --version              print the version\n"
         "\n"
         "Exit status:\n"
         "  0  done\n"
         "  1  the camera cannot be opened, has no picture controls, or the file\n"
         "     cannot be written\n"
         "  2  bad arguments\n";
}

int RunCommandLine(const CommandLine& line, V4l2Nodes& nodes, const std::string& version, std::ostream& out,
                   std::ostream& err) {
  switch (line.mode) {
    case CommandLine::Mode::kHelp:
      out << UsageText(version);
      return kExitOk;
    case CommandLine::Mode::kVersion:
      out << "vx35set " << version << "\n";
      return kExitOk;
    case CommandLine::Mode::kList: {
      const std::vector<CameraInfo> cameras = ListV4l2Cameras(nodes);
      for (std::size_t i = 0; i < cameras.size(); ++i)
        out << i << '\t' << cameras[i].name << '\t' << cameras[i].id << '\n';
      return kExitOk;
    }
    case CommandLine::Mode::kExport:
      break;
    case CommandLine::Mode::kDialog:
      err << "vx35set: the dialog needs a window\n";
      return kExitUsage;
  }
  // Without --output the file is VX35.INI in the current folder.
  const std::filesystem::path file = line.output.empty() ? std::filesystem::path(kVx35SettingsFile) : line.output;
  std::string error;
  switch (ExportCameraSettings(nodes, line.device, file, &error)) {
    case ExportResult::kNoCamera:
      err << "vx35set: camera " << line.device << " cannot be opened (see vx35set --list)\n";
      return kExitFailed;
    case ExportResult::kNoControls:
      err << "vx35set: camera " << line.device << " has no picture controls; nothing written\n";
      return kExitFailed;
    case ExportResult::kNotWritten:
      // Falls back to a fixed text when the export gave no reason.
      err << "vx35set: " << file.string() << " cannot be written: " << (error.empty() ? "unknown error" : error)
          << "\n";
      return kExitFailed;
    case ExportResult::kWithoutExposure:
      // A partial save is reported but still exits with kExitOk.
      err << "vx35set: camera " << line.device << ": the exposure cannot be read; saved the rest to " << file.string()
          << "\n";
      return kExitOk;
    case ExportResult::kSaved:
      break;
  }
  return kExitOk;
}
