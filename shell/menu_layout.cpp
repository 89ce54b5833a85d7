/*
 * Builds the three menu bars, two tool bars and four pop-up menus as nested MenuItem trees from
 * small helpers, and serves each from a function-local static built on first use. A command item
 * takes its menu text from the command table unless it is given its own. UI_TEXT expands to the
 * bare text, so titles and own spellings stay as written here, marked under the context "Command"
 * for translation when they are shown. The capture and measurement bars share one tail of View,
 * Window, user and Help popups, and every View menu ends with the same language popup.
 */
#include "shell/menu_layout.h"

#include <map>

#include "platform/ui_text.h"

namespace {
using enum CommandId;
using Kind = MenuItem::Kind;

// A command item labelled with its table row's menu text, which points into the table's constant
// data.
MenuItem Item(CommandId id) { return {Kind::Command, id, FindCommand(id)->menuText, {}}; }
// An item this menu spells its own way.
MenuItem Item(CommandId id, std::string_view text) { return {Kind::Command, id, text, {}}; }
// Separator and Popup items carry a value-initialised id, which has no meaning for those kinds.
MenuItem Separator() { return {Kind::Separator, {}, {}, {}}; }
// The items vector is taken by value and moved into the popup, so nesting popups does not copy
// their item lists a second time.
MenuItem Popup(std::string_view title, std::vector<MenuItem> items) {
  return {Kind::Popup, {}, title, std::move(items)};
}

// The Measure popup, shared unchanged by the capture and measurement bars; its circle submenu
// holds the four circle commands.
MenuItem MeasureMenu() {
  return Popup(UI_TEXT("Command", "测量(&D)"),
               {Item(Scale), Separator(), Item(MeasureSelect), Separator(), Item(MeasureHorizontalLine),
                Item(MeasureVerticalLine), Separator(), Item(MeasureLine), Item(MeasurePolyline),
                Popup(UI_TEXT("Command", "圆"), {Item(MeasureCircleCentreRadius), Item(MeasureCircleTwoPoints),
                                                 Item(MeasureCircleThreePoints), Item(MeasureCircleManyPoints)}),
                Separator(), Item(MeasureVerticalSpacing), Item(MeasureHorizontalSpacing), Item(MeasureLineDistance),
                Item(MeasureAngle), Separator(), Item(MeasureOptions)});
}

// The end of every View menu: the windows' language from the next start on.
// Its title names it in both languages, so that a user who cannot read the
// one shown still finds it.
MenuItem LanguageMenu() {
  return Popup(UI_TEXT("Command", "语言/Language"),
               {Item(ViewLanguageSystem), Item(ViewLanguageChinese), Item(ViewLanguageEnglish)});
}

// View, window and user menus shared by the capture and measurement menu bars.
// Every menu bar ends with it: F1's guide, and the About box the tool bar has.
MenuItem HelpMenu() { return Popup(UI_TEXT("Command", "帮助(&H)"), {Item(HelpGuide), Separator(), Item(AppAbout)}); }

// Built anew on each call and returned by value, so each bar that appends it owns its own copies
// of these popups; its View menu has the results item but none of the image bar's zoom and colour
// items.
std::vector<MenuItem> CommonTail() {
  return {Popup(UI_TEXT("Command", "视图(&V)"),
                {Item(ViewToolBar), Item(ViewStatusBar), Item(ViewResults), Separator(), LanguageMenu()}),
          Popup(UI_TEXT("Command", "窗口(&W)"), {Item(WindowCascade), Item(WindowTile), Item(WindowArrange)}),
          Popup(UI_TEXT("Command", "用户管理(&W)"), {Item(UserManagement)}), HelpMenu()};
}

// The image window's bar is spelled out in full instead of using CommonTail: its View menu adds
// zoom and colour items and drops the results item, and it gives own spellings to the tool bar,
// tile, arrange and exit items and its own user menu title.
std::vector<MenuItem> ImageMenuBar() {
  return {
      Popup(UI_TEXT("Command", "文件(&F)"),
            {Item(OpenCapture), Item(FileOpen), Separator(), Item(GoToStaticMeasurement), Separator(), Item(FileSaveAs),
             Separator(), Item(FileClose), Separator(), Item(AppExit, UI_TEXT("Command", "退出(&x)"))}),
      Popup(UI_TEXT("Command", "编辑(&E)"), {Item(EditUndo), Item(EditRedo), Separator(), Item(Options)}),
      Popup(
          UI_TEXT("Command", "图像调整(&A)"),
          {Item(ImageBrightness), Item(ImageContrast), Item(ImageHueSaturation), Item(ImagePseudoColour), Separator(),
           Item(ImageInvert), Item(ImageGrey), Separator(),
           Popup(UI_TEXT("Command", "色彩"),
                 {Item(ImageRgb), Item(ImageGamma), Item(ImageLevels), Item(ImageColourBalance), Separator(),
                  Item(ImageAutoLevels), Item(ImageAutoContrast), Item(ImageAutoColour)}),
           Separator(), Item(ImageResize), Item(ImageFlip), Item(ImageMirror),
           Popup(UI_TEXT("Command", "旋转图像"), {Item(ImageRotate90), Item(ImageRotate270), Item(ImageRotate)}),
           Separator(),
           Popup(UI_TEXT("Command", "平滑处理"),
                 {Item(ImageMean), Item(ImageLowPass), Item(ImageAntiAlias), Item(ImageGreyMedian), Item(ImageGauss)}),
           Popup(UI_TEXT("Command", "锐化处理"), {Item(ImageSharpenLow), Item(ImageSharpen), Item(ImageSharpenHigh)})}),
      Popup(UI_TEXT("Command", "视图(&V)"),
            {Item(ViewToolBar, UI_TEXT("Command", "工具条(&T)")), Item(ViewStatusBar), Separator(), Item(ZoomIn),
             Item(ZoomActualSize), Item(ZoomOut), Separator(), Item(ColourHistogram), Item(ColourStatistics),
             Separator(), LanguageMenu()}),
      Popup(UI_TEXT("Command", "窗口(&W)"), {Item(WindowCascade), Item(WindowTile, UI_TEXT("Command", "标题(&T)")),
                                             Item(WindowArrange, UI_TEXT("Command", "图标(&A)"))}),
      Popup(UI_TEXT("Command", "用户管理"), {Item(UserManagement)}),
      HelpMenu(),
  };
}

// The capture bar: file, capture, video, noise and Measure popups, followed by the common tail.
std::vector<MenuItem> CaptureMenuBar() {
  std::vector<MenuItem> bar = {
      Popup(UI_TEXT("Command", "文件(&F)"),
            {Item(OpenCapture), Item(OpenCaptureDefault), Separator(), Item(FileOpen), Separator(),
             Item(OpenPictureAndMeasure), Separator(), Item(OpenMeasurementData), Item(SaveMeasurementData),
             Separator(), Item(FileClose), Separator(), Item(AppExit)}),
      Popup(UI_TEXT("Command", "捕捉(&C)"),
            {Item(CaptureToDocument), Item(CaptureAndSave), Item(CaptureAndMeasure), Separator(),
             Item(AutoCaptureSettings), Item(AutoCaptureStart), Item(AutoCaptureStop)}),
      Popup(UI_TEXT("Command", "视频设置(&S)"), {Item(VideoPinSettings), Item(VideoFilterSettings)}),
      Popup(UI_TEXT("Command", "消除噪点(&E)"), {Item(NoiseLight), Item(NoiseStrong), Separator(), Item(NoiseOff)}),
      MeasureMenu(),
  };
  // CommonTail's temporary vector lives for the whole loop; each popup is moved onto the end of
  // the bar, after the bar's own popups.
  for (MenuItem& popup : CommonTail()) bar.push_back(std::move(popup));
  return bar;
}

// The measurement bar keeps only its own file popup and the shared Measure popup before the common
// tail.
std::vector<MenuItem> MeasurementMenuBar() {
  std::vector<MenuItem> bar = {
      Popup(UI_TEXT("Command", "文件(&F)"),
            {Item(OpenPictureAndMeasure), Item(SavePicture), Separator(), Item(GoToEditing), Separator(),
             Item(OpenMeasurementData), Item(SaveMeasurementData), Separator(), Item(FileClose), Separator(),
             Item(AppExit)}),
      MeasureMenu(),
  };
  for (MenuItem& popup : CommonTail()) bar.push_back(std::move(popup));
  return bar;
}

// An empty optional marks a separator in the button arrays below, as ToolBarButtons promises its
// callers.
constexpr std::nullopt_t kSeparator = std::nullopt;
// Main tool bar buttons in display order: 31 entries, 9 of them separators, so 22 buttons.
constexpr std::optional<CommandId> kMainButtons[] = {OpenCapture,
                                                     OpenCaptureDefault,
                                                     kSeparator,
                                                     OpenPictureAndMeasure,
                                                     CaptureToDocument,
                                                     CaptureAndSave,
                                                     CaptureAndMeasure,
                                                     GoToStaticMeasurement,
                                                     GoToEditing,
                                                     kSeparator,
                                                     FileSaveAs,
                                                     FileOpen,
                                                     kSeparator,
                                                     VideoPinSettings,
                                                     VideoFilterSettings,
                                                     kSeparator,
                                                     AutoCaptureSettings,
                                                     AutoCaptureStart,
                                                     AutoCaptureStop,
                                                     kSeparator,
                                                     NoiseOff,
                                                     NoiseLight,
                                                     kSeparator,
                                                     EditUndo,
                                                     EditRedo,
                                                     kSeparator,
                                                     Options,
                                                     kSeparator,
                                                     UserManagement,
                                                     kSeparator,
                                                     AppAbout};
// Measurement tool bar: selection, then the line and circle tools, then spacing, distance and
// angle; unlike the Measure menu it has no Scale or options button, and it puts the horizontal and
// vertical lines after the circles.
constexpr std::optional<CommandId> kMeasureButtons[] = {MeasureSelect,
                                                        kSeparator,
                                                        MeasureLine,
                                                        MeasurePolyline,
                                                        MeasureCircleCentreRadius,
                                                        MeasureCircleTwoPoints,
                                                        MeasureCircleThreePoints,
                                                        MeasureCircleManyPoints,
                                                        MeasureHorizontalLine,
                                                        MeasureVerticalLine,
                                                        kSeparator,
                                                        MeasureVerticalSpacing,
                                                        MeasureHorizontalSpacing,
                                                        MeasureLineDistance,
                                                        MeasureAngle};
}  // namespace

// All three bars are built on the first call, whichever id is asked for, and the returned
// references stay valid for the rest of the program.
const std::vector<MenuItem>& MenuBar(MenuId id) {
  static const std::vector<MenuItem> image = ImageMenuBar();
  static const std::vector<MenuItem> capture = CaptureMenuBar();
  static const std::vector<MenuItem> measurement = MeasurementMenuBar();
  switch (id) {
    case MenuId::Image:
      return image;
    case MenuId::Capture:
      return capture;
    case MenuId::Measurement:
      return measurement;
  }
  // Reached only for a value outside the three enumerators; for example, static_cast<MenuId>(0)
  // gets the capture bar.
  return capture;
}

std::span<const std::optional<CommandId>> ToolBarButtons(ToolBarId id) {
  // Any id other than Main gets the measurement buttons. The explicit span type gives both
  // branches of the conditional one type, because the two arrays differ in length.
  return id == ToolBarId::Main ? std::span<const std::optional<CommandId>>(kMainButtons) : kMeasureButtons;
}

// Main buttons are 18 pixels square, and those of every other tool bar are 17.
int ToolBarButtonSize(ToolBarId id) { return id == ToolBarId::Main ? 18 : 17; }

namespace {

// The line width submenu; the entry and selection menus each pass their own four width commands.
MenuItem WidthPopup(CommandId x1, CommandId x2, CommandId x3, CommandId x4) {
  return Popup(UI_TEXT("Command", "线宽."), {Item(x1), Item(x2), Item(x3), Item(x4)});
}

// Keyed by the numbers that ContextMenu accepts; any other number has no entry.
std::map<int, MenuItem> ContextMenus() {
  // Built once and copied into each of the three entry menus, so they show the same four width
  // items.
  const MenuItem entryWidths = WidthPopup(EntryWidth1, EntryWidth2, EntryWidth3, EntryWidth4);
  return {
      {137, Popup(UI_TEXT("Command", "多段线"),
                  {Item(EntryFinish), Item(EntryClose), Separator(), Item(EntryColour), entryWidths, Separator(),
                   Item(EntryLabel), Separator(), Item(EntryUndoPoint), Item(EntryCancel)})},
      {138, Popup(UI_TEXT("Command", "基础对象"),
                  {Item(EntryColour), entryWidths, Separator(), Item(EntryLabel), Separator(), Item(EntryCancel)})},
      {139,
       Popup(UI_TEXT("Command", "多点圆"), {Item(EntryFinish), Separator(), Item(EntryColour), entryWidths, Separator(),
                                            Item(EntryLabel), Separator(), Item(EntryUndoPoint), Item(EntryCancel)})},
      {140, Popup(UI_TEXT("Command", "基础对象编辑"),
                  {Item(SelectedColour), WidthPopup(SelectedWidth1, SelectedWidth2, SelectedWidth3, SelectedWidth4),
                   Item(SelectedLabel), Separator(), Item(SelectedDelete), Separator(), Item(SelectedDeselect)})},
  };
}

}  // namespace

// The map is built on the first call, and the pointer returned refers into it for the rest of the
// program; numbers such as 136 or 141 give nullptr.
const MenuItem* ContextMenu(int number) {
  static const std::map<int, MenuItem> menus = ContextMenus();
  auto it = menus.find(number);
  return it == menus.end() ? nullptr : &it->second;
}
