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

struct Choice {
  const char* text;
  int value;
};
const std::vector<Choice> kChannels = {{"rgb", 0}, {"r", 1}, {"g", 2}, {"b", 3}};
const std::vector<Choice> kRanges = {{"shadows", 0}, {"midtones", 1}, {"highlights", 2}};
const std::vector<Choice> kQualities = {{"good", 0}, {"best", 1}};

struct Param {
  const char* name;
  int min, max, def;
  const std::vector<Choice>* choices = nullptr;  // names instead of numbers
};

struct OpInfo {
  const char* name;
  std::vector<Param> params;
};

const std::vector<OpInfo>& Ops() {
  static const std::vector<OpInfo> ops = {
      {"brightness", {{"p", 0, 200, 100}, {"ch", 0, 3, 0, &kChannels}}},
      {"contrast", {{"p", 0, 200, 100}, {"ch", 0, 3, 0, &kChannels}}},
      {"hue-saturation", {{"h", 0, 200, 100}, {"s", 0, 200, 100}}},
      {"pseudo-colour", {}},
      {"invert", {}},
      {"grey", {}},
      {"rgb", {{"r", -128, 128, 0}, {"g", -128, 128, 0}, {"b", -128, 128, 0}}},
      {"gamma", {{"v", 1, 200, 100}, {"ch", 0, 3, 0, &kChannels}}},
      {"levels", {{"low", 0, 255, 0}, {"high", 0, 255, 255}, {"ch", 0, 3, 0, &kChannels}}},
      {"colour-balance",
       {{"range", 0, 2, 0, &kRanges},
        {"cr", -100, 100, 0},
        {"mg", -100, 100, 0},
        {"yb", -100, 100, 0},
        {"preserve", 0, 1, 0}}},
      {"auto-levels", {}},
      {"auto-contrast", {}},
      {"auto-colour", {}},
      // 0 = the current size (or, with only the other side given, its aspect ratio).
      {"resize", {{"width", 1, 10000, 0}, {"height", 1, 10000, 0}, {"quality", 0, 1, 1, &kQualities}}},
      {"flip", {}},
      {"mirror", {}},
      {"rotate90", {}},
      {"rotate270", {}},
      {"rotate", {{"angle", 1, 359, 45}}},
      {"mean", {{"size", 2, 32, 5}}},
      {"low-pass", {}},
      {"anti-alias", {}},
      {"median", {}},
      {"gauss", {{"radius", 2, 32, 5}}},
      {"sharpen-low", {}},
      {"sharpen", {}},
      {"sharpen-high", {}},
  };
  return ops;
}

const OpInfo* FindOp(const std::string& name) {
  for (const OpInfo& op : Ops())
    if (name == op.name) return &op;
  return nullptr;
}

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

std::string Expected(const Param& p) {
  if (p.choices) {
    std::string s;
    for (const Choice& c : *p.choices) s += (s.empty() ? "" : "|") + std::string(c.text);
    return s;
  }
  return "an integer " + std::to_string(p.min) + ".." + std::to_string(p.max);
}

}  // namespace

bool ParseAdjustRequests(std::span<const std::string> tokens, std::vector<AdjustRequest>& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  const OpInfo* current = nullptr;
  for (const std::string& token : tokens) {
    const std::size_t eq = token.find('=');
    if (eq == std::string::npos) {
      current = FindOp(token);
      if (!current) return fail("unknown operation '" + token + "'");
      AdjustRequest request;
      request.op = token;
      for (const Param& p : current->params) request.values[p.name] = p.def;
      out.push_back(std::move(request));
      continue;
    }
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
  if (out.empty()) return fail("no operation given");
  return true;
}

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

bool RunAdjustRequest(const AdjustRequest& request, RasterImage& image, UndoHistory& history, ProgressSink* progress,
                      std::string* error) {
  auto v = [&](const char* name) { return request.values.at(name); };
  const std::string& op = request.op;
  if (op == "resize") {
    const int w0 = std::max(image.Width(), 1), h0 = std::max(image.Height(), 1);
    int w = v("width"), h = v("height");
    // Like the dialog with the aspect lock on: one side given, the other follows.
    if (w == 0 && h == 0) {
      w = w0, h = h0;
    } else if (h == 0) {
      h = NearestInt(static_cast<double>(w) * h0 / w0);
    } else if (w == 0) {
      w = NearestInt(static_cast<double>(h) * w0 / h0);
    }
    const int check = CheckResizeTarget(w, h);
    if (check != 0) {
      if (error)
        *error = check == 39015 ? "resize: width and height must be above 0"
                                : "resize: the resized picture would be 200 MiB or more at 24 bits per pixel";
      return false;
    }
    ExecuteResizeCommand(image, history, w, h, v("quality"), progress);
    return true;
  }
  std::unique_ptr<PixelProcess> p;
  if (op == "brightness")
    p = MakeBrightness(v("p"), ChannelMaskFromChoice(v("ch")));
  else if (op == "contrast")
    p = MakeContrast(v("p"), ChannelMaskFromChoice(v("ch")));
  else if (op == "hue-saturation")
    p = MakeHueSaturation(v("h"), v("s"));
  else if (op == "pseudo-colour")
    p = MakePseudoColour();
  else if (op == "invert")
    p = MakeInvert();
  else if (op == "grey")
    p = MakeGrey();
  else if (op == "rgb")
    p = MakeAddRgb(v("r"), v("g"), v("b"));
  else if (op == "gamma")
    p = MakeGamma(v("v") / 100.0, ChannelMaskFromChoice(v("ch")));
  else if (op == "levels")
    p = MakeLevels(v("low"), v("high"), ChannelMaskFromChoice(v("ch")));
  else if (op == "colour-balance")
    p = MakeColourBalance(static_cast<ToneRange>(v("range")), v("cr"), v("mg"), v("yb"), v("preserve") != 0);
  else if (op == "auto-levels")
    p = MakeAutoLevels();
  else if (op == "auto-contrast")
    p = MakeAutoContrast();
  else if (op == "auto-colour")
    p = MakeAutoColour();
  else if (op == "flip")
    p = MakeFlip();
  else if (op == "mirror")
    p = MakeMirror();
  else if (op == "rotate90")
    p = MakeRotate90();
  else if (op == "rotate270")
    p = MakeRotate270();
  else if (op == "rotate")
    p = MakeRotateAngle(v("angle"));
  else if (op == "mean")
    p = MakeMean(v("size"));
  else if (op == "low-pass")
    p = MakeLowPass();
  else if (op == "anti-alias")
    p = MakeAntiAlias();
  else if (op == "median")
    p = MakeMedian();
  else if (op == "gauss")
    p = MakeRecursiveGaussian(v("radius"), v("radius"));
  else if (op == "sharpen-low")
    p = MakeSharpen(14);
  else if (op == "sharpen")
    p = MakeSharpen(8);
  else if (op == "sharpen-high")
    p = MakeSharpen(4);
  if (!p) {
    if (error) *error = "unknown operation '" + op + "'";
    return false;
  }
  ExecuteImageCommand(image, history, std::move(p), progress);
  return true;
}
