<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AutoCaptureDialog</name>
    <message>
        <source>自动捕捉间隔时间不能设置为0</source>
        <translation>The timed capture interval cannot be 0.</translation>
    </message>
    <message>
        <source>文件名前缀中不能有“/”</source>
        <translation>The file name prefix cannot contain &quot;/&quot;.</translation>
    </message>
    <message>
        <source>是否要将文件名后缀ID置零?</source>
        <translation>Reset the file name ID to 0?</translation>
    </message>
    <message>
        <source>自动图像捕捉文件存储路径</source>
        <translation>Folder for timed capture pictures</translation>
    </message>
    <message>
        <source>JPG图像文件</source>
        <translation>JPG image file</translation>
    </message>
    <message>
        <source>BMP图像文件</source>
        <translation>BMP image file</translation>
    </message>
    <message>
        <source>TIF图像文件</source>
        <translation>TIF image file</translation>
    </message>
    <message>
        <source>图像自动捕捉设置窗口</source>
        <translation>Timed capture settings</translation>
    </message>
    <message>
        <source>小时</source>
        <translation>hours</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>seconds</translation>
    </message>
    <message>
        <source>时间间隔:</source>
        <translation>Interval:</translation>
    </message>
    <message>
        <source>文件名前缀:</source>
        <translation>File name prefix:</translation>
    </message>
    <message>
        <source>文件类型:</source>
        <translation>File type:</translation>
    </message>
    <message>
        <source>浏览...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>文件保存路径:</source>
        <translation>Save in folder:</translation>
    </message>
    <message>
        <source>ID置零</source>
        <translation>Reset ID</translation>
    </message>
    <message>
        <source>文件后缀ID:</source>
        <translation>File name ID:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>无法将自动捕捉设置保存到文件“%1”。</source>
        <translation>The timed capture settings cannot be saved to the file &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>CameraControls</name>
    <message>
        <source>自动曝光</source>
        <translation>Auto exposure</translation>
    </message>
    <message>
        <source>自动曝光目标亮度</source>
        <translation>Auto exposure target brightness</translation>
    </message>
    <message>
        <source>曝光时间</source>
        <translation>Exposure time</translation>
    </message>
    <message>
        <source>模拟增益</source>
        <translation>Analogue gain</translation>
    </message>
    <message>
        <source>红色增益</source>
        <translation>Red gain</translation>
    </message>
    <message>
        <source>绿色增益</source>
        <translation>Green gain</translation>
    </message>
    <message>
        <source>蓝色增益</source>
        <translation>Blue gain</translation>
    </message>
    <message>
        <source>一次白平衡</source>
        <translation>One-shot white balance</translation>
    </message>
    <message>
        <source>Gamma (1/100)</source>
        <translation>Gamma (1/100)</translation>
    </message>
    <message>
        <source>对比度</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>饱和度</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>色彩增强</source>
        <translation>Colour enhancement</translation>
    </message>
    <message>
        <source>黑白</source>
        <translation>Monochrome</translation>
    </message>
    <message>
        <source>水平镜像</source>
        <translation>Mirror horizontally</translation>
    </message>
    <message>
        <source>垂直镜像</source>
        <translation>Mirror vertically</translation>
    </message>
    <message>
        <source>黑电平</source>
        <translation>Black level</translation>
    </message>
    <message>
        <source>帧速</source>
        <translation>Frame speed</translation>
    </message>
    <message>
        <source>16 位数据</source>
        <translation>16-bit data</translation>
    </message>
    <message>
        <source>读取参数组</source>
        <translation>Load settings set</translation>
    </message>
    <message>
        <source>保存参数组</source>
        <translation>Save settings set</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>快速</source>
        <translation>Fast</translation>
    </message>
</context>
<context>
    <name>CameraSettingsDialog</name>
    <message>
        <source>Filter设置</source>
        <translation>Camera settings</translation>
    </message>
    <message>
        <source>%1:</source>
        <translation>%1:</translation>
    </message>
    <message>
        <source>这台摄像头没有可调整的设置。</source>
        <translation>This camera has no settings to adjust.</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>CaptureCameras</name>
    <message>
        <source>测试图像源 (GStreamer)</source>
        <translation>Test picture source (GStreamer)</translation>
    </message>
    <message>
        <source>显微镜相机 (USB)</source>
        <translation>Microscope camera (USB)</translation>
    </message>
    <message>
        <source>模拟相机（无硬件，演示画面）</source>
        <translation>Simulated camera (no hardware, demonstration picture)</translation>
    </message>
    <message>
        <source>摄像头没有响应（可能已拔出或断电）</source>
        <translation>the camera does not respond (it may be unplugged or switched off)</translation>
    </message>
</context>
<context>
    <name>CaptureDocument</name>
    <message>
        <source>Windows位图格式(*.BMP)|*.BMP|JPG图像格式(*.JPG)|*.JPG|JPEG图像格式(*.JPEG)|*.JPEG|JPE图像格式(*.JPE)|*.JPE|TIF图像格式(*.TIF)|*.TIF|TIFF图像格式(*.TIFF)|*.TIFF||</source>
        <translation>Windows bitmap (*.BMP)|*.BMP|JPG image (*.JPG)|*.JPG|JPEG image (*.JPEG)|*.JPEG|JPE image (*.JPE)|*.JPE|TIF image (*.TIF)|*.TIF|TIFF image (*.TIFF)|*.TIFF||</translation>
    </message>
    <message>
        <source>摄像头已停止：%1</source>
        <translation>Camera stopped: %1</translation>
    </message>
    <message>
        <source>摄像头已停止工作：%1
窗口中的测量和最后一幅画面仍然保留。</source>
        <translation>The camera stopped working: %1
The window keeps its measurements and the last picture.</translation>
    </message>
    <message>
        <source>自动捕捉：已保存 %1</source>
        <translation>Timed capture: saved %1</translation>
    </message>
    <message>
        <source>自动捕捉：无法保存“%1”：%2（共 %3 次失败）</source>
        <translation>Timed capture: cannot save &quot;%1&quot;: %2 (%3 failures so far)</translation>
    </message>
    <message>
        <source>每秒 %1 帧，已丢弃 %2 帧</source>
        <translation>%1 frames a second, %2 frames dropped</translation>
    </message>
    <message>
        <source>无法保存图片“%1”：%2</source>
        <translation>The picture cannot be saved as &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>视频格式：%1</source>
        <translation>Video format: %1</translation>
    </message>
    <message>
        <source>无法使用视频格式 %1：%2；已恢复原格式。</source>
        <translation>The video format %1 cannot be used: %2; the previous format is back.</translation>
    </message>
    <message>
        <source>无法使用视频格式 %1：%2；画面已停止。</source>
        <translation>The video format %1 cannot be used: %2; the picture has stopped.</translation>
    </message>
    <message>
        <source>摄像头初始化失败！</source>
        <translation>The camera cannot be started.</translation>
    </message>
</context>
<context>
    <name>CaptureWindowKind</name>
    <message>
        <source>视频捕捉</source>
        <translation>Video capture</translation>
    </message>
</context>
<context>
    <name>DeviceChoiceDialog</name>
    <message>
        <source>视频捕捉设备选择</source>
        <translation>Choose a video capture device</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Reason</name>
    <message>
        <source>没有设置文件保存路径</source>
        <translation>no folder is set</translation>
    </message>
    <message>
        <source>没有可用的文件名</source>
        <translation>no free file name</translation>
    </message>
    <message>
        <source>还没有画面</source>
        <translation>no picture yet</translation>
    </message>
    <message>
        <source>这台摄像头只有一种视频格式</source>
        <translation>this camera has one video mode only</translation>
    </message>
    <message>
        <source>摄像头没有开始传送画面</source>
        <translation>the camera does not start streaming</translation>
    </message>
    <message>
        <source>无法打开摄像头</source>
        <translation>the camera cannot be opened</translation>
    </message>
    <message>
        <source>不能在摄像头自己的回调中启动摄像头</source>
        <translation>the camera cannot be started from its own callback</translation>
    </message>
    <message>
        <source>设备已停止传送画面</source>
        <translation>the device ended its stream</translation>
    </message>
    <message>
        <source>无法建立画面转换</source>
        <translation>cannot build the conversion</translation>
    </message>
    <message>
        <source>无法转换设备的画面</source>
        <translation>the device&apos;s picture cannot be converted</translation>
    </message>
    <message>
        <source>无法启动设备</source>
        <translation>the device cannot be started</translation>
    </message>
    <message>
        <source>设备在10秒内没有送出画面</source>
        <translation>the device gave no picture within 10 seconds</translation>
    </message>
</context>
<context>
    <name>VideoModeDialog</name>
    <message>
        <source>Pin设置</source>
        <translation>Video format settings</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>视频格式:</source>
        <translation>Video format:</translation>
    </message>
</context>
</TS>
