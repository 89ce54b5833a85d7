/*
 * Parses batch adjustment commands against one table of operations and runs them on a picture.
 * Ops() lists each operation's name, its parameters (range, default, optional named choices) and a
 * factory that builds the PixelProcess. ParseAdjustRequests walks the tokens, opening a request
 * with every default filled in at each bare name and applying each NAME=VALUE token to the latest
 * request once ParseValue accepts it. AdjustUsage prints the same table for help. RunAdjustRequest
 * looks the name up again and either computes a resize target, for the one entry without a
 * factory, or builds the process and hands it to ExecuteImageCommand with the undo history.
 */
#include "imaging/adjust_request.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "imaging/filters.h"
#include "imaging/geometry_operations.h"
#include "imaging/image_command.h"
#include "imaging/tone_operations.h"

namespace {

// A word accepted as a parameter value and the integer that replaces it in AdjustRequest::values.
struct Choice {
  const char* text;
  int value;
};
// The values here are what Ch passes to ChannelMaskFromChoice.
const std::vector<Choice> kChannels = {{"rgb", 0}, {"r", 1}, {"g", 2}, {"b", 3}};
const std::vector<Choice> kRanges = {{"shadows", 0}, {"midtones", 1}, {"highlights", 2}};
const std::vector<Choice> kQualities = {{"good", 0}, {"best", 1}};

// min and max bound only numeric text. A parameter with choices is matched by word alone. def is
// stored before any token is read, so it may lie outside min..max, as resize's 0 does, and can
// then be reached in no other way.
struct Param {
  const char* name;
  int min, max, def;
  const std::vector<Choice>* choices = nullptr;  // names instead of numbers
};

using Values = std::map<std::string, int>;
using Factory = std::unique_ptr<PixelProcess> (*)(const Values&);

// Uses at(), which throws on a missing key. Every operation whose factory calls Ch declares "ch",
// so a parsed request always holds it.
int Ch(const Values& v) { return ChannelMaskFromChoice(v.at("ch")); }

// Every operation once: its name, its parameters with the dialogs' ranges
// and defaults, and how it is built from them. Resize has no factory: it is
// a step of its own.
struct OpInfo {
  const char* name;
  std::vector<Param> params;
  Factory make;
};

// Built once, on first use. The order of the entries is the order of AdjustUsage's lines, and
// FindOp returns the first entry with a given name.
const std::vector<OpInfo>& Ops() {
  static const std::vector<OpInfo> ops = {
      {"brightness",
       {{"p", 0, 200, 100}, {"ch", 0, 3, 0, &kChannels}},
       [](const Values& v) { return MakeBrightness(v.at("p"), Ch(v)); }},
      {"contrast",
       {{"p", 0, 200, 100}, {"ch", 0, 3, 0, &kChannels}},
       [](const Values& v) { return MakeContrast(v.at("p"), Ch(v)); }},
      {"hue-saturation",
       {{"h", 0, 200, 100}, {"s", 0, 200, 100}},
       [](const Values& v) { return MakeHueSaturation(v.at("h"), v.at("s")); }},
      {"pseudo-colour", {}, [](const Values&) { return MakePseudoColour(); }},
      {"invert", {}, [](const Values&) { return MakeInvert(); }},
      {"grey", {}, [](const Values&) { return MakeGrey(); }},
      {"rgb",
       {{"r", -128, 128, 0}, {"g", -128, 128, 0}, {"b", -128, 128, 0}},
       [](const Values& v) { return MakeAddRgb(v.at("r"), v.at("g"), v.at("b")); }},
      {"gamma",
       {{"v", 1, 200, 100}, {"ch", 0, 3, 0, &kChannels}},
       [](const Values& v) { return MakeGamma(v.at("v") / 100.0, Ch(v)); }},
      {"levels",
       {{"low", 0, 255, 0}, {"high", 0, 255, 255}, {"ch", 0, 3, 0, &kChannels}},
       [](const Values& v) { return MakeLevels(v.at("low"), v.at("high"), Ch(v)); }},
      {"colour-balance",
       {{"range", 0, 2, 0, &kRanges},
        {"cr", -100, 100, 0},
        {"mg", -100, 100, 0},
        {"yb", -100, 100, 0},
        {"preserve", 0, 1, 0}},
       [](const Values& v) {
         // The choice values 0..2 from kRanges are cast straight to ToneRange.
         return MakeColourBalance(static_cast<ToneRange>(v.at("range")), v.at("cr"), v.at("mg"), v.at("yb"),
                                  v.at("preserve") != 0);
       }},
      {"auto-levels", {}, [](const Values&) { return MakeAutoLevels(); }},
      {"auto-contrast", {}, [](const Values&) { return MakeAutoContrast(); }},
      {"auto-colour", {}, [](const Values&) { return MakeAutoColour(); }},
      // 0 = the current size (or, with only the other side given, its aspect ratio).
      {"resize", {{"width", 1, 10000, 0}, {"height", 1, 10000, 0}, {"quality", 0, 1, 1, &kQualities}}, nullptr},
      {"flip", {}, [](const Values&) { return MakeFlip(); }},
      {"mirror", {}, [](const Values&) { return MakeMirror(); }},
      {"rotate90", {}, [](const Values&) { return MakeRotate90(); }},
      {"rotate270", {}, [](const Values&) { return MakeRotate270(); }},
      {"rotate", {{"angle", 1, 359, 45}}, [](const Values& v) { return MakeRotateAngle(v.at("angle")); }},
      {"mean", {{"size", 2, 32, 5}}, [](const Values& v) { return MakeMean(v.at("size")); }},
      {"low-pass", {}, [](const Values&) { return MakeLowPass(); }},
      {"anti-alias", {}, [](const Values&) { return MakeAntiAlias(); }},
      {"median", {}, [](const Values&) { return MakeGreyMedian(); }},
      {"gauss",
       {{"radius", 2, 32, 5}},
       [](const Values& v) { return MakeRecursiveGaussian(v.at("radius"), v.at("radius")); }},
      {"sharpen-low", {}, [](const Values&) { return MakeSharpenLow(); }},
      {"sharpen", {}, [](const Values&) { return MakeSharpenMedium(); }},
      {"sharpen-high", {}, [](const Values&) { return MakeSharpenHigh(); }},
  };
  return ops;
}

// Linear search by exact, case-sensitive name; nullptr for an unknown one.
const OpInfo* FindOp(const std::string& name) {
  for (const OpInfo& op : Ops())
    if (name == op.name) return &op;
  return nullptr;
}

// Numbers must fill the whole text and lie in min..max. For example, "12x" stops before the end
// and fails, "" and "+5" give from_chars an error, and 300 for a 0..200 parameter fails the range
// check.
bool ParseValue(const Param& p, const std::string& text, int& value) {
  if (p.choices) {
    for (const Choice& c : *p.choices)
      if (text == c.text) {
        value = c.value;
        return true;
      }
    return false;
  }
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && value >= p.min && value <= p.max;
}

// Gives, for example, "rgb|r|g|b" for a channel parameter and "an integer 1..200" for gamma's v.
std::string Expected(const Param& p) {
  if (p.choices) {
    std::string s;
    for (const Choice& c : *p.choices) s += (s.empty() ? "" : "|") + std::string(c.text);
    return s;
  }
  return "an integer " + std::to_string(p.min) + ".." + std::to_string(p.max);
}

}  // namespace

// Requests are appended to out, which is not cleared, and on a failure it keeps those pushed so
// far. A repeated operation name opens a new request. A repeated parameter keeps its last value
// and appears twice in given.
bool ParseAdjustRequests(std::span<const std::string> tokens, std::vector<AdjustRequest>& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  const OpInfo* current = nullptr;
  for (const std::string& token : tokens) {
    const std::size_t eq = token.find('=');
    // A token without '=' names an operation.
    if (eq == std::string::npos) {
      current = FindOp(token);
      if (!current) return fail("unknown operation '" + token + "'");
      AdjustRequest request;
      request.op = token;
      for (const Param& p : current->params) request.values[p.name] = p.def;
      out.push_back(std::move(request));
      continue;
    }
    // Parameters attach to the latest operation, so a NAME=VALUE before any name has nowhere to
    // go.
    if (!current) return fail("parameter '" + token + "' before any operation");
    const std::string name = token.substr(0, eq), text = token.substr(eq + 1);
    const Param* param = nullptr;
    for (const Param& p : current->params)
      if (name == p.name) param = &p;
    if (!param) return fail("operation " + out.back().op + " has no parameter '" + name + "'");
    int value = 0;
    if (!ParseValue(*param, text, value))
      return fail("parameter " + name + "='" + text + "' of " + out.back().op + ": expected " + Expected(*param));
    out.back().values[name] = value;
    out.back().given.push_back(name);
  }
  // With an empty token list nothing was pushed, so this fails.
  if (out.empty()) return fail("no operation given");
  return true;
}

// One line per operation, e.g. "  gamma [v=1..200] [ch=rgb|r|g|b]". Resize shows 1..10000 although
// its default is 0.
std::string AdjustUsage() {
  std::string s;
  for (const OpInfo& op : Ops()) {
    s += "  ";
    s += op.name;
    for (const Param& p : op.params) {
      s += " [";
      s += p.name;
      s += "=";
      s += p.choices ? Expected(p) : std::to_string(p.min) + ".." + std::to_string(p.max);
      s += "]";
    }
    s += "\n";
  }
  return s;
}

// Rereads request.values with at(), so the request must carry every parameter its operation
// declares, as ParseAdjustRequests ensures.
AdjustOutcome RunAdjustRequest(const AdjustRequest& request, RasterImage& image, UndoHistory& history,
                               ProgressSink* progress, std::string* error) {
  auto fail = [&](AdjustOutcome outcome, const std::string& why) {
    if (error) *error = why;
    return outcome;
  };
  const OpInfo* info = FindOp(request.op);
  if (!info) return fail(AdjustOutcome::kBadParameters, "unknown operation '" + request.op + "'");
  ImageCommandResult result = ImageCommandResult::kApplied;
  // Only resize has a null factory.
  if (!info->make) {  // resize
    auto v = [&](const char* name) { return request.values.at(name); };
    // Sides of at least 1 keep the aspect-ratio division below away from zero for an empty
    // picture.
    const int w0 = std::max(image.Width(), 1), h0 = std::max(image.Height(), 1);
    int w = v("width"), h = v("height");
    // Like the dialog with the aspect lock on: one side given, the other follows.
    if (w == 0 && h == 0) {
      // Example: on an 800x600 picture, width=400 alone gives h = NearestInt(400*600/800) = 300.
      // Width and height both 0 keep the current size.
      w = w0, h = h0;
    } else if (h == 0) {
      h = NearestInt(static_cast<double>(w) * h0 / w0);
    } else if (w == 0) {
      w = NearestInt(static_cast<double>(h) * w0 / h0);
    }
    // The rounding can give 0. For example, width=1 on a 2000x600 picture gives 1*600/2000 = 0.3
    // for the height, which CheckResizeTarget then judges.
    switch (CheckResizeTarget(w, h)) {
      case ResizeCheck::kOk:
        break;
      case ResizeCheck::kNotPositive:
        return fail(AdjustOutcome::kBadParameters, "resize: width and height must be above 0");
      case ResizeCheck::kTooLarge:
        return fail(AdjustOutcome::kBadParameters,
                    "resize: the resized picture would be 200 MiB or more at 24 bits per pixel");
    }
    // quality carries kQualities' value: 0 for good, 1 for best.
    result = ExecuteResizeCommand(image, history, w, h, v("quality"), progress);
  } else {
    std::unique_ptr<PixelProcess> op;
    // Only an allocation failure while building the operation is turned into an outcome; any other
    // exception passes to the caller.
    try {
      op = info->make(request.values);
    } catch (const std::bad_alloc&) {
      return fail(AdjustOutcome::kNoMemory, request.op + ": not enough memory");
    }
    result = ExecuteImageCommand(image, history, std::move(op), progress);
  }
  // Any command result other than kNoMemory counts as done.
  if (result == ImageCommandResult::kNoMemory)
    return fail(AdjustOutcome::kNoMemory, request.op + ": not enough memory (the picture is unchanged)");
  return AdjustOutcome::kDone;
}
