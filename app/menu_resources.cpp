/*
 * Builds the main window's three menu trees from small helper constructors and returns them by
 * resource number; the capture and measurement menus each get their own copy of the measure popup
 * and of the view, window and user popups. Tool bars are constant arrays of command numbers in
 * which 0 marks a separator, returned as spans over static storage.
 */
#include "app/menu_resources.h"

namespace {
using K = MenuItem::Kind;
// A command item: its number and text, no children; every call here passes a string literal, so
// the string_view stays valid for the life of the program.
MenuItem C(int id, std::string_view text) { return {K::Command, id, text, {}}; }
// A separator carries no number and no text.
MenuItem S() { return {K::Separator, 0, {}, {}}; }
// A popup has no command number of its own; its children are moved in.
MenuItem P(std::string_view text, std::vector<MenuItem> items) { return {K::Popup, 0, text, std::move(items)}; }

// Returns a new tree on each call, so the capture and measurement menus never share items.
MenuItem MeasureMenu() {
  return P("测量(&D)",
           {C(32846, "比例尺..."), S(), C(32871, "选择"), S(), C(32828, "添加水平线"), C(32829, "添加垂直线"), S(),
            C(32830, "直线"), C(32831, "多段线"),
            P("圆", {C(32832, "圆心半径"), C(32833, "两点圆"), C(32834, "三点圆"), C(32835, "多点圆")}), S(),
            C(32839, "垂直间距测量"), C(32840, "水平间距测量"), C(32841, "直线间距测量"), C(32849, "角度测量")});
}
// View, window and user menus shared by the capture and measurement menus.
std::vector<MenuItem> CommonTail() {
  // Returned by value so that each caller can move the items into its own top-level list.
  return {P("视图(&V)", {C(59392, "工具栏(&T)"), C(59393, "状态栏(&S)")}),
          P("窗口(&W)", {C(57650, "层叠(&C)"), C(57651, "平铺(&T)"), C(57649, "排列图标(&A)")}),
          P("用户管理(&W)", {C(32783, "用户管理...")})};
}

// Stands alone: it does not use CommonTail, and its view popup also holds the zoom and histogram
// commands.
std::vector<MenuItem> ImageMenu() {
  return {
      P("文件(&F)",
        {C(32800, "打开捕捉窗口(&N)\tCtrl+N"), C(57601, "打开(&O)...\tCtrl+O"), S(), C(32938, "转到静态测量(&S)"), S(),
         C(57604, "另存为(&As)..."), S(), C(57602, "关闭(&C)"), S(), C(57665, "退出(&x)")}),
      P("编辑(&E)", {C(57643, "回退(&U)\tCtrl+Z"), C(57644, "重做(&R)\tCtrl+Y"), S(), C(20001, "选项(&O)")}),
      P("图像调整(&A)",
        {C(19018, "亮度..."), C(19019, "对比度..."), C(19004, "饱和度..."), C(19017, "伪彩"), S(), C(19001, "反色"),
         C(19010, "灰度"), S(),
         P("色彩", {C(19002, "RGB 设置..."), C(19005, "Gamma设置..."), C(19006, "色彩空间..."), C(19007, "色彩平衡..."),
                    S(), C(19011, "自动色彩空间设置"), C(19012, "自动对比度设置"), C(19013, "自动色彩增强")}),
         S(), C(19044, "缩放图像尺寸..."), C(19008, "上下翻转图像"), C(19009, "镜像翻转图像"),
         P("旋转图像", {C(19042, "旋转90度"), C(19043, "旋转270度"), C(19045, "自由旋转...")}), S(),
         P("平滑处理", {C(19056, "均值滤波..."), C(19054, "底通滤波"), C(19055, "锯齿消除"), C(19014, "傅里叶滤波"),
                        C(19057, "高斯滤波...")}),
         P("锐化处理", {C(19051, "低锐化"), C(19052, "一般锐化"), C(19053, "高锐化")})}),
      P("视图(&V)",
        {C(59392, "工具条(&T)"), C(59393, "状态栏(&S)"), S(), C(39012, "放大(&I)"), C(39013, "实际大小(&A)"),
         C(39014, "缩小(&Out)"), S(), C(20002, "彩色直方图(&H)"), C(20008, "色彩统计...")}),
      P("窗口(&W)", {C(57650, "层叠(&C)"), C(57651, "标题(&T)"), C(57649, "图标(&A)")}),
      P("用户管理", {C(32783, "用户管理...")}),
  };
}

// Five popups of its own plus the three of CommonTail give eight top-level popups.
std::vector<MenuItem> CaptureMenu() {
  std::vector<MenuItem> m = {
      P("文件(&F)", {C(32800, "打开捕捉窗口(&N)\tCtrl+N"), C(32908, "打开捕捉窗口(&N)\tCtrl+N"), S(),
                     C(57601, "打开(&O)...\tCtrl+O"), S(), C(32933, "打开图片并测量"), S(), C(32941, "打开测量数据"),
                     C(32942, "保存测量数据"), S(), C(57602, "关闭(&C)"), S(), C(57665, "退出(&X)")}),
      P("捕捉(&C)", {C(32786, "捕捉并处理"), C(32787, "捕捉并保存"), C(32928, "捕捉并测量"), S(),
                     C(32792, "自动捕捉设置..."), C(32795, "开启自动捕捉"), C(32794, "关闭自动捕捉")}),
      P("视频设置(&S)", {C(32798, "Pin设置..."), C(32799, "Filter设置...")}),
      P("消除噪点(&E)", {C(32779, "轻微"), C(32780, "强力"), S(), C(32781, "取消")}),
      MeasureMenu(),
  };
  // The range-for keeps the returned vector alive for the whole loop, so its items can be moved
  // out one by one.
  for (MenuItem& i : CommonTail()) m.push_back(std::move(i));
  return m;
}

// Two popups of its own plus the three of CommonTail give five top-level popups.
std::vector<MenuItem> MeasurementMenu() {
  std::vector<MenuItem> m = {
      P("文件(&F)",
        {C(32933, "打开图片并测量"), C(32934, "保存图片"), S(), C(32940, "转到编辑"), S(), C(32941, "打开测量数据"),
         C(32942, "保存测量数据"), S(), C(57602, "关闭(&C)"), S(), C(57665, "退出(&X)")}),
      MeasureMenu(),
  };
  for (MenuItem& i : CommonTail()) m.push_back(std::move(i));
  return m;
}

constexpr int kSep = res::kToolBarSeparator;
// 31 entries: 22 buttons and 9 separators, in tool bar order.
constexpr int kMainButtons[] = {32800, 32908, kSep,  32933, 32786, 32787, 32928, 32938, 32940, kSep,  57604,
                                57601, kSep,  32798, 32799, kSep,  32792, 32795, 32794, kSep,  32781, 32779,
                                kSep,  57643, 57644, kSep,  20001, kSep,  32783, kSep,  57664};
// 15 entries: 13 buttons and 2 separators; the circle buttons come before the horizontal and
// vertical line buttons, unlike the measure menu.
constexpr int kMeasureButtons[] = {32871, kSep,  32830, 32831, 32832, 32833, 32834, 32835,
                                   32828, 32829, kSep,  32839, 32840, 32841, 32849};
}  // namespace

// The function-local statics are built once, on the first call, all three together whatever the
// number asked for. The returned references therefore stay valid for the whole run, and an unknown
// number gets the shared empty list.
const std::vector<MenuItem>& MenuResource(int id) {
  static const std::vector<MenuItem> image = ImageMenu();
  static const std::vector<MenuItem> capture = CaptureMenu();
  static const std::vector<MenuItem> measure = MeasurementMenu();
  static const std::vector<MenuItem> none;
  switch (id) {
    case res::kMenuImage:
      return image;
    case res::kMenuCapture:
      return capture;
    case res::kMenuMeasure:
      return measure;
    default:
      return none;
  }
}

// The arrays have static storage, so the span stays valid; any other number gives an empty span.
std::span<const int> ToolBarResource(int id) {
  if (id == res::kToolBarMain) return kMainButtons;
  if (id == res::kToolBarMeasure) return kMeasureButtons;
  return {};
}

// 18 pixels for the main bar, 17 for the measure bar, 0 for any other number.
int ToolBarButtonSize(int id) { return id == res::kToolBarMain ? 18 : id == res::kToolBarMeasure ? 17 : 0; }
