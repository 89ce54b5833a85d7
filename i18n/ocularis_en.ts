<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AboutDialog</name>
    <message>
        <source>关于 Ocularis</source>
        <translation>About Ocularis</translation>
    </message>
    <message>
        <source>Ocularis 1.0 版</source>
        <translation>Ocularis version 1.0</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Application</name>
    <message>
        <source>Image File (*.bmp, *.jpg)</source>
        <translation>Picture files (*.bmp, *.jpg)</translation>
    </message>
    <message>
        <source>Windows Bitmap (*.bmp)</source>
        <translation>Windows bitmap (*.bmp)</translation>
    </message>
    <message>
        <source>JPEG File (*.jpg;*.jpeg)</source>
        <translation>JPEG files (*.jpg, *.jpeg)</translation>
    </message>
    <message>
        <source>无法初始化 GStreamer 多媒体框架。请确认 GStreamer 已正确安装。</source>
        <translation>Cannot initialise the GStreamer multimedia framework. Make sure that GStreamer is installed correctly.</translation>
    </message>
    <message>
        <source>数据库链接失败！</source>
        <translation>Cannot connect to the database.</translation>
    </message>
    <message>
        <source>%1%2</source>
        <extracomment>A new document&apos;s title: the name of its kind (%1) and a running number (%2).</extracomment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>无法打开图片“%1”：%2</source>
        <translation>Cannot open the picture &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>找不到用户指南“%1”。请重新安装本程序。</source>
        <translation>Cannot find the user guide &quot;%1&quot;. Please reinstall the program.</translation>
    </message>
    <message>
        <source>无法打开用户指南“%1”：没有找到显示网页的程序。请用浏览器打开这个文件。</source>
        <translation>Cannot open the user guide &quot;%1&quot;: no program for web pages was found. Please open the file in a web browser.</translation>
    </message>
    <message>
        <source>无法将界面语言保存到文件“%1”。</source>
        <translation>Cannot save the language to the file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>界面语言将在下次启动时更改。</source>
        <translation>The language changes at the next start.</translation>
    </message>
</context>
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
    <name>ColourStatistics</name>
    <message>
        <source>image use %1 color</source>
        <translation>Number of colours in the image: %1.</translation>
    </message>
</context>
<context>
    <name>Command</name>
    <message>
        <source>反色</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>将图像颜色反转</source>
        <translation>Invert the colours of the picture</translation>
    </message>
    <message>
        <source>RGB 设置...</source>
        <translation>RGB...</translation>
    </message>
    <message>
        <source>分别调整红、绿、蓝通道</source>
        <translation>Adjust the red, green and blue channels separately</translation>
    </message>
    <message>
        <source>RGB 设置</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>饱和度...</source>
        <translation>Saturation...</translation>
    </message>
    <message>
        <source>调整图像的色彩饱和度</source>
        <translation>Adjust the colour saturation of the picture</translation>
    </message>
    <message>
        <source>饱和度</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Gamma设置...</source>
        <translation>Gamma...</translation>
    </message>
    <message>
        <source>调整图像的 Gamma 值</source>
        <translation>Adjust the gamma of the picture</translation>
    </message>
    <message>
        <source>Gamma设置</source>
        <translation>Gamma</translation>
    </message>
    <message>
        <source>色彩空间...</source>
        <translation>Levels...</translation>
    </message>
    <message>
        <source>调整色调、饱和度与亮度</source>
        <translation>Adjust hue, saturation and lightness</translation>
    </message>
    <message>
        <source>色彩空间</source>
        <translation>Levels</translation>
    </message>
    <message>
        <source>色彩平衡...</source>
        <translation>Colour balance...</translation>
    </message>
    <message>
        <source>调整图像的色彩平衡</source>
        <translation>Adjust the colour balance of the picture</translation>
    </message>
    <message>
        <source>色彩平衡</source>
        <translation>Colour balance</translation>
    </message>
    <message>
        <source>上下翻转图像</source>
        <translation>Flip image</translation>
    </message>
    <message>
        <source>将图像上下翻转</source>
        <translation>Turn the picture upside down</translation>
    </message>
    <message>
        <source>上下翻转</source>
        <translation>Flip</translation>
    </message>
    <message>
        <source>镜像翻转图像</source>
        <translation>Mirror image</translation>
    </message>
    <message>
        <source>将图像左右镜像</source>
        <translation>Mirror the picture left to right</translation>
    </message>
    <message>
        <source>镜像翻转</source>
        <translation>Mirror</translation>
    </message>
    <message>
        <source>灰度</source>
        <translation>Greyscale</translation>
    </message>
    <message>
        <source>将图像转换为灰度</source>
        <translation>Convert the picture to greyscale</translation>
    </message>
    <message>
        <source>自动色彩空间设置</source>
        <translation>Auto levels</translation>
    </message>
    <message>
        <source>自动调整色彩空间</source>
        <translation>Adjust the levels automatically</translation>
    </message>
    <message>
        <source>自动色彩空间</source>
        <translation>Auto levels</translation>
    </message>
    <message>
        <source>自动对比度设置</source>
        <translation>Auto contrast</translation>
    </message>
    <message>
        <source>自动调整对比度</source>
        <translation>Adjust the contrast automatically</translation>
    </message>
    <message>
        <source>自动对比度</source>
        <translation>Auto contrast</translation>
    </message>
    <message>
        <source>自动色彩增强</source>
        <translation>Auto colour enhancement</translation>
    </message>
    <message>
        <source>自动增强图像色彩</source>
        <translation>Enhance the colours of the picture automatically</translation>
    </message>
    <message>
        <source>中值滤波</source>
        <translation>Median filter</translation>
    </message>
    <message>
        <source>用 3 × 3 中值滤波平滑图像</source>
        <translation>Smooth the picture with a 3 × 3 median filter</translation>
    </message>
    <message>
        <source>伪彩</source>
        <translation>Pseudo-colour</translation>
    </message>
    <message>
        <source>以伪彩色显示图像</source>
        <translation>Show the picture in pseudo-colour</translation>
    </message>
    <message>
        <source>亮度...</source>
        <translation>Brightness...</translation>
    </message>
    <message>
        <source>调整图像亮度</source>
        <translation>Adjust the brightness of the picture</translation>
    </message>
    <message>
        <source>亮度</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>对比度...</source>
        <translation>Contrast...</translation>
    </message>
    <message>
        <source>调整图像对比度</source>
        <translation>Adjust the contrast of the picture</translation>
    </message>
    <message>
        <source>对比度</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>旋转90度</source>
        <translation>Rotate 90°</translation>
    </message>
    <message>
        <source>将图像旋转 90 度</source>
        <translation>Rotate the picture by 90 degrees</translation>
    </message>
    <message>
        <source>旋转270度</source>
        <translation>Rotate 270°</translation>
    </message>
    <message>
        <source>将图像旋转 270 度</source>
        <translation>Rotate the picture by 270 degrees</translation>
    </message>
    <message>
        <source>缩放图像尺寸...</source>
        <translation>Resize image...</translation>
    </message>
    <message>
        <source>改变图像的尺寸</source>
        <translation>Change the size of the picture</translation>
    </message>
    <message>
        <source>缩放图像</source>
        <translation>Resize image</translation>
    </message>
    <message>
        <source>自由旋转...</source>
        <translation>Free rotation...</translation>
    </message>
    <message>
        <source>按任意角度旋转图像</source>
        <translation>Rotate the picture by any angle</translation>
    </message>
    <message>
        <source>自由旋转</source>
        <translation>Free rotation</translation>
    </message>
    <message>
        <source>低锐化</source>
        <translation>Light sharpening</translation>
    </message>
    <message>
        <source>轻度锐化图像</source>
        <translation>Sharpen the picture lightly</translation>
    </message>
    <message>
        <source>一般锐化</source>
        <translation>Medium sharpening</translation>
    </message>
    <message>
        <source>中度锐化图像</source>
        <translation>Sharpen the picture moderately</translation>
    </message>
    <message>
        <source>高锐化</source>
        <translation>Strong sharpening</translation>
    </message>
    <message>
        <source>强力锐化图像</source>
        <translation>Sharpen the picture strongly</translation>
    </message>
    <message>
        <source>低通滤波</source>
        <translation>Low-pass filter</translation>
    </message>
    <message>
        <source>用低通滤波平滑图像</source>
        <translation>Smooth the picture with a low-pass filter</translation>
    </message>
    <message>
        <source>锯齿消除</source>
        <translation>Anti-alias</translation>
    </message>
    <message>
        <source>消除图像边缘的锯齿</source>
        <translation>Remove jagged edges from the picture</translation>
    </message>
    <message>
        <source>均值滤波...</source>
        <translation>Mean filter...</translation>
    </message>
    <message>
        <source>用均值滤波平滑图像</source>
        <translation>Smooth the picture with a mean filter</translation>
    </message>
    <message>
        <source>均值滤波</source>
        <translation>Mean filter</translation>
    </message>
    <message>
        <source>高斯滤波...</source>
        <translation>Gaussian filter...</translation>
    </message>
    <message>
        <source>用高斯滤波平滑图像</source>
        <translation>Smooth the picture with a Gaussian filter</translation>
    </message>
    <message>
        <source>高斯滤波</source>
        <translation>Gaussian filter</translation>
    </message>
    <message>
        <source>选项(&amp;O)</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>设置测量图形的绘制选项</source>
        <translation>Set how measurements are drawn</translation>
    </message>
    <message>
        <source>选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>彩色直方图(&amp;H)</source>
        <translation>Colour &amp;histogram</translation>
    </message>
    <message>
        <source>显示图像的彩色直方图</source>
        <translation>Show the colour histogram of the picture</translation>
    </message>
    <message>
        <source>彩色直方图</source>
        <translation>Colour histogram</translation>
    </message>
    <message>
        <source>色彩统计...</source>
        <translation>Colour statistics...</translation>
    </message>
    <message>
        <source>统计图像的色彩</source>
        <translation>Count the colours of the picture</translation>
    </message>
    <message>
        <source>色彩统计</source>
        <translation>Colour statistics</translation>
    </message>
    <message>
        <source>轻微</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>轻微消除视频噪点</source>
        <translation>Reduce the video noise lightly</translation>
    </message>
    <message>
        <source>轻微消除噪点</source>
        <translation>Light noise reduction</translation>
    </message>
    <message>
        <source>强力</source>
        <translation>Strong</translation>
    </message>
    <message>
        <source>强力消除视频噪点</source>
        <translation>Reduce the video noise strongly</translation>
    </message>
    <message>
        <source>强力消除噪点</source>
        <translation>Strong noise reduction</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>取消消除噪点</source>
        <translation>Turn noise reduction off</translation>
    </message>
    <message>
        <source>用户管理...</source>
        <translation>User management...</translation>
    </message>
    <message>
        <source>管理用户与密码</source>
        <translation>Manage the users and their passwords</translation>
    </message>
    <message>
        <source>用户管理</source>
        <translation>User management</translation>
    </message>
    <message>
        <source>捕捉并处理</source>
        <translation>Capture and process</translation>
    </message>
    <message>
        <source>捕捉当前图片并建立文档</source>
        <translation>Capture the current picture into a new document</translation>
    </message>
    <message>
        <source>捕捉到文档</source>
        <translation>Capture to document</translation>
    </message>
    <message>
        <source>捕捉并保存</source>
        <translation>Capture and save</translation>
    </message>
    <message>
        <source>捕捉当前图片并保存为文件</source>
        <translation>Capture the current picture and save it to a file</translation>
    </message>
    <message>
        <source>自动捕捉设置...</source>
        <translation>Timed capture settings...</translation>
    </message>
    <message>
        <source>设置自动捕捉的间隔、路径与格式</source>
        <translation>Set the interval, folder and format of timed capture</translation>
    </message>
    <message>
        <source>自动捕捉设置</source>
        <translation>Timed capture settings</translation>
    </message>
    <message>
        <source>关闭自动捕捉</source>
        <translation>Stop timed capture</translation>
    </message>
    <message>
        <source>停止自动捕捉</source>
        <translation>Stop timed capture</translation>
    </message>
    <message>
        <source>开启自动捕捉</source>
        <translation>Start timed capture</translation>
    </message>
    <message>
        <source>开始按设置的间隔自动捕捉</source>
        <translation>Start capturing at the interval set</translation>
    </message>
    <message>
        <source>Pin设置...</source>
        <translation>Video format...</translation>
    </message>
    <message>
        <source>设置摄像头的视频格式</source>
        <translation>Set the video format of the camera</translation>
    </message>
    <message>
        <source>Pin设置</source>
        <translation>Video format</translation>
    </message>
    <message>
        <source>Filter设置...</source>
        <translation>Camera settings...</translation>
    </message>
    <message>
        <source>设置摄像头的图像属性</source>
        <translation>Set the picture properties of the camera</translation>
    </message>
    <message>
        <source>Filter设置</source>
        <translation>Camera settings</translation>
    </message>
    <message>
        <source>打开捕捉窗口(&amp;N)	Ctrl+N</source>
        <translation>Open capture &amp;window	Ctrl+N</translation>
    </message>
    <message>
        <source>打开视频捕捉窗口并选择摄像头</source>
        <translation>Open a video capture window and choose its camera</translation>
    </message>
    <message>
        <source>打开捕捉窗口</source>
        <translation>Open capture window</translation>
    </message>
    <message>
        <source>添加水平线</source>
        <translation>Add horizontal line</translation>
    </message>
    <message>
        <source>添加水平参考线</source>
        <translation>Add a horizontal reference line</translation>
    </message>
    <message>
        <source>水平线</source>
        <translation>Horizontal line</translation>
    </message>
    <message>
        <source>添加垂直线</source>
        <translation>Add vertical line</translation>
    </message>
    <message>
        <source>添加垂直参考线</source>
        <translation>Add a vertical reference line</translation>
    </message>
    <message>
        <source>垂直线</source>
        <translation>Vertical line</translation>
    </message>
    <message>
        <source>直线</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>测量直线长度</source>
        <translation>Measure the length of a line</translation>
    </message>
    <message>
        <source>多段线</source>
        <translation>Polyline</translation>
    </message>
    <message>
        <source>测量多段线长度</source>
        <translation>Measure the length of a polyline</translation>
    </message>
    <message>
        <source>圆心半径</source>
        <translation>Centre and radius</translation>
    </message>
    <message>
        <source>以圆心和半径测量圆</source>
        <translation>Measure a circle by its centre and radius</translation>
    </message>
    <message>
        <source>两点圆</source>
        <translation>Two-point circle</translation>
    </message>
    <message>
        <source>以直径两端点测量圆</source>
        <translation>Measure a circle by the two ends of a diameter</translation>
    </message>
    <message>
        <source>三点圆</source>
        <translation>Three-point circle</translation>
    </message>
    <message>
        <source>以圆上三点测量圆</source>
        <translation>Measure a circle by three points on it</translation>
    </message>
    <message>
        <source>多点圆</source>
        <translation>Multi-point circle</translation>
    </message>
    <message>
        <source>以圆上多点拟合测量圆</source>
        <translation>Measure a circle fitted to many points on it</translation>
    </message>
    <message>
        <source>垂直间距测量</source>
        <translation>Vertical distance</translation>
    </message>
    <message>
        <source>测量两点间的垂直间距</source>
        <translation>Measure the vertical distance between two points</translation>
    </message>
    <message>
        <source>垂直间距</source>
        <translation>Vertical distance</translation>
    </message>
    <message>
        <source>水平间距测量</source>
        <translation>Horizontal distance</translation>
    </message>
    <message>
        <source>测量两点间的水平间距</source>
        <translation>Measure the horizontal distance between two points</translation>
    </message>
    <message>
        <source>水平间距</source>
        <translation>Horizontal distance</translation>
    </message>
    <message>
        <source>直线间距测量</source>
        <translation>Distance between lines</translation>
    </message>
    <message>
        <source>测量两条直线间的距离</source>
        <translation>Measure the distance between two lines</translation>
    </message>
    <message>
        <source>直线间距</source>
        <translation>Distance between lines</translation>
    </message>
    <message>
        <source>比例尺...</source>
        <translation>Scale...</translation>
    </message>
    <message>
        <source>选择或标定测量比例尺</source>
        <translation>Choose or calibrate the measuring scale</translation>
    </message>
    <message>
        <source>比例尺</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>角度测量</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>测量两条直线的夹角</source>
        <translation>Measure the angle between two lines</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>结束正在绘制的测量图形</source>
        <translation>Finish the measurement being drawn</translation>
    </message>
    <message>
        <source>闭合</source>
        <translation>Close polyline</translation>
    </message>
    <message>
        <source>闭合正在绘制的多段线并结束</source>
        <translation>Close the polyline being drawn and finish it</translation>
    </message>
    <message>
        <source>取消上一点</source>
        <translation>Remove last point</translation>
    </message>
    <message>
        <source>去掉最后输入的一个点</source>
        <translation>Remove the last point entered</translation>
    </message>
    <message>
        <source>颜色...</source>
        <translation>Colour...</translation>
    </message>
    <message>
        <source>设置正在绘制的测量图形的颜色</source>
        <translation>Set the colour of the measurement being drawn</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>X1</source>
        <translation>1 pixel</translation>
    </message>
    <message>
        <source>线宽 1 像素</source>
        <translation>Line width 1 pixel</translation>
    </message>
    <message>
        <source>线宽 1</source>
        <translation>Line width 1</translation>
    </message>
    <message>
        <source>X2</source>
        <translation>2 pixels</translation>
    </message>
    <message>
        <source>线宽 2 像素</source>
        <translation>Line width 2 pixels</translation>
    </message>
    <message>
        <source>线宽 2</source>
        <translation>Line width 2</translation>
    </message>
    <message>
        <source>X3</source>
        <translation>3 pixels</translation>
    </message>
    <message>
        <source>线宽 3 像素</source>
        <translation>Line width 3 pixels</translation>
    </message>
    <message>
        <source>线宽 3</source>
        <translation>Line width 3</translation>
    </message>
    <message>
        <source>X4</source>
        <translation>4 pixels</translation>
    </message>
    <message>
        <source>线宽 4 像素</source>
        <translation>Line width 4 pixels</translation>
    </message>
    <message>
        <source>线宽 4</source>
        <translation>Line width 4</translation>
    </message>
    <message>
        <source>取消正在绘制的测量图形</source>
        <translation>Cancel the measurement being drawn</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>选择测量图形</source>
        <translation>Select measurements</translation>
    </message>
    <message>
        <source>选项...</source>
        <translation>Options...</translation>
    </message>
    <message>
        <source>选项设置</source>
        <translation>Set the options</translation>
    </message>
    <message>
        <source>设置所选测量图形的颜色</source>
        <translation>Set the colour of the selected measurement</translation>
    </message>
    <message>
        <source>取消选择</source>
        <translation>Deselect</translation>
    </message>
    <message>
        <source>属性</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>显示或隐藏正在绘制的测量图形的标注</source>
        <translation>Show or hide the label of the measurement being drawn</translation>
    </message>
    <message>
        <source>删除对象</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>删除所选测量图形</source>
        <translation>Delete the selected measurement</translation>
    </message>
    <message>
        <source>显示或隐藏所选测量图形的标注</source>
        <translation>Show or hide the label of the selected measurement</translation>
    </message>
    <message>
        <source>打开捕捉窗口(使用默认摄像头)</source>
        <translation>Open a capture window with the default camera</translation>
    </message>
    <message>
        <source>打开捕捉窗口(默认摄像头)</source>
        <translation>Open capture window (default camera)</translation>
    </message>
    <message>
        <source>捕捉并测量</source>
        <translation>Capture and measure</translation>
    </message>
    <message>
        <source>捕捉当前图片并打开测量窗口</source>
        <translation>Capture the current picture and measure it in a new window</translation>
    </message>
    <message>
        <source>打开图片并测量</source>
        <translation>Open picture and measure</translation>
    </message>
    <message>
        <source>打开图片文件并在测量窗口中测量</source>
        <translation>Open a picture file and measure it in a measurement window</translation>
    </message>
    <message>
        <source>保存图片</source>
        <translation>Save picture</translation>
    </message>
    <message>
        <source>将带测量图形的图片保存为文件</source>
        <translation>Save the picture with its measurements to a file</translation>
    </message>
    <message>
        <source>转到静态测量(&amp;S)</source>
        <translation>Go to &amp;static measurement</translation>
    </message>
    <message>
        <source>在测量窗口中打开当前图像</source>
        <translation>Open the current picture in a measurement window</translation>
    </message>
    <message>
        <source>转到静态测量</source>
        <translation>Go to static measurement</translation>
    </message>
    <message>
        <source>转到编辑</source>
        <translation>Go to editing</translation>
    </message>
    <message>
        <source>在图像窗口中编辑带测量图形的图片</source>
        <translation>Edit the picture with its measurements in an image window</translation>
    </message>
    <message>
        <source>打开测量数据</source>
        <translation>Open measurement data</translation>
    </message>
    <message>
        <source>打开测量数据文件</source>
        <translation>Open a measurement data file</translation>
    </message>
    <message>
        <source>保存测量数据</source>
        <translation>Save measurement data</translation>
    </message>
    <message>
        <source>保存测量数据文件</source>
        <translation>Save the measurement data to a file</translation>
    </message>
    <message>
        <source>测量结果(&amp;R)</source>
        <translation>&amp;Results</translation>
    </message>
    <message>
        <source>显示或隐藏测量结果表</source>
        <translation>Show or hide the table of measurement results</translation>
    </message>
    <message>
        <source>测量结果</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>System language</translation>
    </message>
    <message>
        <source>下次启动时按系统的语言设置显示界面</source>
        <translation>From the next start on, show the windows in the system language</translation>
    </message>
    <message>
        <source>界面语言跟随系统</source>
        <translation>Windows in the system language</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>下次启动时以中文显示界面</source>
        <translation>From the next start on, show the windows in Chinese</translation>
    </message>
    <message>
        <source>中文界面</source>
        <translation>Windows in Chinese</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>下次启动时以英文显示界面</source>
        <translation>From the next start on, show the windows in English</translation>
    </message>
    <message>
        <source>英文界面</source>
        <translation>Windows in English</translation>
    </message>
    <message>
        <source>放大(&amp;I)</source>
        <translation>Zoom &amp;in</translation>
    </message>
    <message>
        <source>放大图像显示</source>
        <translation>Show the picture larger</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>实际大小(&amp;A)</source>
        <translation>&amp;Actual size</translation>
    </message>
    <message>
        <source>按实际大小显示图像</source>
        <translation>Show the picture at its actual size</translation>
    </message>
    <message>
        <source>实际大小</source>
        <translation>Actual size</translation>
    </message>
    <message>
        <source>缩小(&amp;Out)</source>
        <translation>Zoom &amp;out</translation>
    </message>
    <message>
        <source>缩小图像显示</source>
        <translation>Show the picture smaller</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>新建(&amp;N)	Ctrl+N</source>
        <translation>&amp;New	Ctrl+N</translation>
    </message>
    <message>
        <source>建立新文档</source>
        <translation>Create a new document</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>打开(&amp;O)...	Ctrl+O</source>
        <translation>&amp;Open...	Ctrl+O</translation>
    </message>
    <message>
        <source>打开现有文档</source>
        <translation>Open an existing document</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>关闭(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>关闭活动文档</source>
        <translation>Close the active document</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>保存(&amp;S)	Ctrl+S</source>
        <translation>&amp;Save	Ctrl+S</translation>
    </message>
    <message>
        <source>保存活动文档</source>
        <translation>Save the active document</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>另存为(&amp;As)...</source>
        <translation>Save &amp;as...</translation>
    </message>
    <message>
        <source>用新名称保存活动文档</source>
        <translation>Save the active document under a new name</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>打印(&amp;P)...	Ctrl+P</source>
        <translation>&amp;Print...	Ctrl+P</translation>
    </message>
    <message>
        <source>打印活动文档</source>
        <translation>Print the active document</translation>
    </message>
    <message>
        <source>打印</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>复制(&amp;C)	Ctrl+C</source>
        <translation>&amp;Copy	Ctrl+C</translation>
    </message>
    <message>
        <source>复制活动图像并将其放到剪贴板上</source>
        <translation>Copy the active picture to the clipboard</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>回退(&amp;U)	Ctrl+Z</source>
        <translation>&amp;Undo	Ctrl+Z</translation>
    </message>
    <message>
        <source>撤消上一步操作</source>
        <translation>Undo the last action</translation>
    </message>
    <message>
        <source>回退</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做(&amp;R)	Ctrl+Y</source>
        <translation>&amp;Redo	Ctrl+Y</translation>
    </message>
    <message>
        <source>重做上次撤消的操作</source>
        <translation>Redo the last action undone</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>排列图标(&amp;A)</source>
        <translation>&amp;Arrange icons</translation>
    </message>
    <message>
        <source>在窗口底部排列图标</source>
        <translation>Arrange the icons along the bottom of the window</translation>
    </message>
    <message>
        <source>排列图标</source>
        <translation>Arrange icons</translation>
    </message>
    <message>
        <source>层叠(&amp;C)</source>
        <translation>&amp;Cascade</translation>
    </message>
    <message>
        <source>以重叠方式排列窗口</source>
        <translation>Arrange the windows overlapping</translation>
    </message>
    <message>
        <source>层叠窗口</source>
        <translation>Cascade windows</translation>
    </message>
    <message>
        <source>平铺(&amp;T)</source>
        <translation>&amp;Tile</translation>
    </message>
    <message>
        <source>以不重叠的平铺方式排列窗口</source>
        <translation>Arrange the windows side by side</translation>
    </message>
    <message>
        <source>平铺窗口</source>
        <translation>Tile windows</translation>
    </message>
    <message>
        <source>关于 Ocularis(&amp;A)...</source>
        <translation>&amp;About Ocularis...</translation>
    </message>
    <message>
        <source>显示程序信息、版本号和版权</source>
        <translation>Show the program information, version and copyright</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>退出应用程序；提示保存文档</source>
        <translation>Exit the program; asks to save the documents</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>用户指南(&amp;H)	F1</source>
        <translation>&amp;User guide	F1</translation>
    </message>
    <message>
        <source>在浏览器中打开本程序的用户指南</source>
        <translation>Open the user guide of this program in the web browser</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>工具栏(&amp;T)</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>显示或隐藏工具栏</source>
        <translation>Show or hide the toolbar</translation>
    </message>
    <message>
        <source>切换工具栏</source>
        <translation>Toggle toolbar</translation>
    </message>
    <message>
        <source>状态栏(&amp;S)</source>
        <translation>&amp;Status bar</translation>
    </message>
    <message>
        <source>显示或隐藏状态栏</source>
        <translation>Show or hide the status bar</translation>
    </message>
    <message>
        <source>切换状态栏</source>
        <translation>Toggle status bar</translation>
    </message>
    <message>
        <source>测量(&amp;D)</source>
        <translation>&amp;Measure</translation>
    </message>
    <message>
        <source>圆</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>语言/Language</source>
        <translation>&amp;Language/语言</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>视图(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>窗口(&amp;W)</source>
        <translation>&amp;Window</translation>
    </message>
    <message>
        <source>用户管理(&amp;W)</source>
        <translation>&amp;Users</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>退出(&amp;x)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>图像调整(&amp;A)</source>
        <translation>&amp;Adjust</translation>
    </message>
    <message>
        <source>色彩</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>旋转图像</source>
        <translation>Rotate image</translation>
    </message>
    <message>
        <source>平滑处理</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>锐化处理</source>
        <translation>Sharpen</translation>
    </message>
    <message>
        <source>工具条(&amp;T)</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>标题(&amp;T)</source>
        <translation>&amp;Tile</translation>
    </message>
    <message>
        <source>图标(&amp;A)</source>
        <translation>&amp;Arrange icons</translation>
    </message>
    <message>
        <source>捕捉(&amp;C)</source>
        <translation>&amp;Capture</translation>
    </message>
    <message>
        <source>视频设置(&amp;S)</source>
        <translation>Video &amp;settings</translation>
    </message>
    <message>
        <source>消除噪点(&amp;E)</source>
        <translation>&amp;Noise reduction</translation>
    </message>
    <message>
        <source>线宽.</source>
        <translation>Line width</translation>
    </message>
    <message>
        <source>基础对象</source>
        <translation>Measurement</translation>
    </message>
    <message>
        <source>基础对象编辑</source>
        <translation>Edit measurement</translation>
    </message>
    <message>
        <source>取消</source>
        <comment>noise reduction off</comment>
        <translation>Off</translation>
    </message>
    <message>
        <source>取消</source>
        <comment>deselect the selected measurement</comment>
        <translation>Deselect</translation>
    </message>
    <message>
        <source>打开捕捉窗口(&amp;N)	Ctrl+N</source>
        <comment>with the default camera</comment>
        <translation>Open capture window with &amp;default camera	Ctrl+N</translation>
    </message>
    <message>
        <source>用户管理</source>
        <comment>menu title</comment>
        <translation>Users</translation>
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
    <name>DialogFields</name>
    <message>
        <source>请输入0到%1之间的整数。</source>
        <translation>Please enter a whole number from 0 to %1.</translation>
    </message>
    <message>
        <source>请输入一个数字。</source>
        <translation>Please enter a number.</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>无法保存文件“%1”。</source>
        <translation>Cannot save the file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>无法打开文件“%1”。</source>
        <translation>Cannot open the file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>是否保存对 %1 的更改?</source>
        <translation>Save the changes to %1?</translation>
    </message>
</context>
<context>
    <name>EffectDialog</name>
    <message>
        <source>亮度</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>对比度</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>色调</source>
        <translation>Hue</translation>
    </message>
    <message>
        <source>饱和度</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>降</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>升</source>
        <translation>High</translation>
    </message>
    <message>
        <source>R(红)</source>
        <translation>R (red)</translation>
    </message>
    <message>
        <source>G(绿)</source>
        <translation>G (green)</translation>
    </message>
    <message>
        <source>B(蓝)</source>
        <translation>B (blue)</translation>
    </message>
    <message>
        <source>阴影(&amp;S)</source>
        <translation>&amp;Shadows</translation>
    </message>
    <message>
        <source>中间影调(&amp;M)</source>
        <translation>&amp;Midtones</translation>
    </message>
    <message>
        <source>高光(&amp;H)</source>
        <translation>&amp;Highlights</translation>
    </message>
    <message>
        <source>亮度(Brightness)</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>色彩饱和度</source>
        <translation>Hue and saturation</translation>
    </message>
    <message>
        <source>RGB调节</source>
        <translation>RGB adjustment</translation>
    </message>
    <message>
        <source>Gamma调节</source>
        <translation>Gamma</translation>
    </message>
    <message>
        <source>色彩空间</source>
        <translation>Levels</translation>
    </message>
    <message>
        <source>色彩平衡</source>
        <translation>Colour balance</translation>
    </message>
    <message>
        <source>范围</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>发光度保持</source>
        <translation>Preserve luminosity</translation>
    </message>
    <message>
        <source>任意旋转</source>
        <translation>Free rotation</translation>
    </message>
    <message>
        <source>均值滤波</source>
        <translation>Mean filter</translation>
    </message>
    <message>
        <source>高斯平滑</source>
        <translation>Gaussian smoothing</translation>
    </message>
    <message>
        <source>重置(&amp;R)</source>
        <translation>&amp;Reset</translation>
    </message>
    <message>
        <source>确定(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>取消(&amp;C)</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>HistogramDialog</name>
    <message>
        <source>Histogram</source>
        <translation>Histogram</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Grey</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>范围:</source>
        <translation>Range:</translation>
    </message>
    <message>
        <source>Mean:</source>
        <translation>Mean:</translation>
    </message>
    <message>
        <source>像素数:</source>
        <translation>Pixels:</translation>
    </message>
    <message>
        <source>Count:</source>
        <translation>Count:</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>Average</translation>
    </message>
    <message>
        <source>Percentile:</source>
        <translation>Percentile:</translation>
    </message>
    <message>
        <source>确定(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>ImageDocument</name>
    <message>
        <source>内存不足，无法完成该图像操作；图像未改变。</source>
        <translation>Not enough memory to complete the image operation; the image is unchanged.</translation>
    </message>
    <message>
        <source>Image File (*.bmp, *.jpg)|*.bmp; *.jpg; *.jpeg|Windows Bitmap (*.bmp)|*.bmp|JPEG File (*.jpg;*.jpeg)|*.jpg; *.jpeg|TIFF File (*.tif;*.tiff)|*.tif; *.tiff|Sun Raster (*.sr;*.ras)|*.sr; *.ras|Portable Pixmap (*.ppm;*.pgm;*.pbm;*.pnm)|*.ppm; *.pgm; *.pbm; *.pnm||</source>
        <translation>Image File (*.bmp, *.jpg)|*.bmp; *.jpg; *.jpeg|Windows Bitmap (*.bmp)|*.bmp|JPEG File (*.jpg;*.jpeg)|*.jpg; *.jpeg|TIFF File (*.tif;*.tiff)|*.tif; *.tiff|Sun Raster (*.sr;*.ras)|*.sr; *.ras|Portable Pixmap (*.ppm;*.pgm;*.pbm;*.pnm)|*.ppm; *.pgm; *.pbm; *.pnm||</translation>
    </message>
    <message>
        <source>无法读取图像文件“%1”：%2</source>
        <translation>Cannot read the image file &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>无法打印图像。</source>
        <translation>Cannot print the image.</translation>
    </message>
    <message>
        <source>是否保存对 %1 的更改?</source>
        <translation>Save changes to %1?</translation>
    </message>
    <message>
        <source>无法保存图像文件“%1”：%2</source>
        <translation>Cannot save the image file &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>图像已复制到剪贴板。</source>
        <translation>The image has been copied to the clipboard.</translation>
    </message>
    <message>
        <source>无法将图像复制到剪贴板。</source>
        <translation>Cannot copy the image to the clipboard.</translation>
    </message>
    <message>
        <source>Please use &apos;Save As&apos; menu to save image</source>
        <translation>Please use Save as... to save the image.</translation>
    </message>
</context>
<context>
    <name>ImageOptionsDialog</name>
    <message>
        <source>选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>回退次数:</source>
        <translation>Undo levels:</translation>
    </message>
    <message>
        <source>步数:</source>
        <translation>steps</translation>
    </message>
    <message>
        <source>确定(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>取消(&amp;C)</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Please enter an integer.</source>
        <translation>Please enter an integer.</translation>
    </message>
    <message>
        <source>Please enter an integer between %1 and %2.</source>
        <translation>Please enter an integer between %1 and %2.</translation>
    </message>
</context>
<context>
    <name>Login</name>
    <message>
        <source>密码错误，请您重新输入!</source>
        <translation>Wrong password. Please enter it again.</translation>
    </message>
    <message>
        <source>密码输入错误的次数超过3次，程序将自动关闭，请再次开启该系统后再进行登录!</source>
        <translation>The password was entered wrongly too many times. The program will now close; please start it again to log in.</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>登录</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>用户名:</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>密码:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>若要获取帮助，请按 F1</source>
        <translation>For help, press F1</translation>
    </message>
</context>
<context>
    <name>MeasurementDocument</name>
    <message>
        <source>TIFF 文件(带比例尺) (*.tif;*.tiff)|*.tif;*.tiff|BMP 文件 (*.bmp)|*.bmp|JPEG 文件 (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG 文件 (*.png)|*.png||</source>
        <translation>TIFF files with scale (*.tif;*.tiff)|*.tif;*.tiff|BMP files (*.bmp)|*.bmp|JPEG files (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG files (*.png)|*.png||</translation>
    </message>
    <message>
        <source>内存不足，无法完成操作。</source>
        <translation>Not enough memory to complete the operation.</translation>
    </message>
    <message>
        <source>无法保存图片“%1”：%2</source>
        <translation>Cannot save the picture &quot;%1&quot;: %2.</translation>
    </message>
</context>
<context>
    <name>MeasurementResults</name>
    <message>
        <source>水平线</source>
        <translation>Horizontal line</translation>
    </message>
    <message>
        <source>垂直线</source>
        <translation>Vertical line</translation>
    </message>
    <message>
        <source>直线</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>多段线</source>
        <translation>Polyline</translation>
    </message>
    <message>
        <source>圆心半径</source>
        <translation>Centre and radius</translation>
    </message>
    <message>
        <source>两点圆</source>
        <translation>Two-point circle</translation>
    </message>
    <message>
        <source>三点圆</source>
        <translation>Three-point circle</translation>
    </message>
    <message>
        <source>多点圆</source>
        <translation>Multi-point circle</translation>
    </message>
    <message>
        <source>垂直间距测量</source>
        <translation>Vertical distance</translation>
    </message>
    <message>
        <source>水平间距测量</source>
        <translation>Horizontal distance</translation>
    </message>
    <message>
        <source>直线间距测量</source>
        <translation>Distance between lines</translation>
    </message>
    <message>
        <source>角度测量</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>数值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>标注</source>
        <translation>Label</translation>
    </message>
</context>
<context>
    <name>MeasurementResultsDock</name>
    <message>
        <source>测量结果</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>导出CSV...</source>
        <translation>Export CSV...</translation>
    </message>
    <message>
        <source>导出CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)|*.csv||</source>
        <translation>CSV files (*.csv)|*.csv||</translation>
    </message>
    <message>
        <source>无法导出测量结果到文件“%1”。
%2</source>
        <translation>Cannot export the measurement results to the file &quot;%1&quot;.
%2</translation>
    </message>
</context>
<context>
    <name>MeasurementWindowKind</name>
    <message>
        <source>静态测量</source>
        <translation>Measurement</translation>
    </message>
</context>
<context>
    <name>MeasuringDocument</name>
    <message>
        <source>测量图形文件(*.QMF)|*.QMF||</source>
        <translation>Measurement files (*.QMF)|*.QMF||</translation>
    </message>
    <message>
        <source>无法读取测量数据文件“%1”：%2</source>
        <translation>Cannot read the measurement data file &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>无法保存测量数据文件“%1”：%2</source>
        <translation>Cannot save the measurement data file &quot;%1&quot;: %2.</translation>
    </message>
</context>
<context>
    <name>OptionsDialog</name>
    <message>
        <source>选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>图像捕捉时自动隐藏</source>
        <translation>Hide the pointer during capture</translation>
    </message>
    <message>
        <source>指针大小:</source>
        <translation>Pointer size:</translation>
    </message>
    <message>
        <source>指针颜色...</source>
        <translation>Pointer colour...</translation>
    </message>
    <message>
        <source>鼠标属性</source>
        <translation>Pointer</translation>
    </message>
    <message>
        <source>自动绘制属性:</source>
        <translation>Draw labels automatically</translation>
    </message>
    <message>
        <source>默认线宽:</source>
        <translation>Default line width:</translation>
    </message>
    <message>
        <source>结点大小:</source>
        <translation>Node size:</translation>
    </message>
    <message>
        <source>字体大小:</source>
        <translation>Font size:</translation>
    </message>
    <message>
        <source>默认实体颜色...</source>
        <translation>Default measurement colour...</translation>
    </message>
    <message>
        <source>默认结点颜色...</source>
        <translation>Default node colour...</translation>
    </message>
    <message>
        <source>实体绘制属性</source>
        <translation>Drawing</translation>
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
        <source>无法将选项设置保存到文件“%1”。</source>
        <translation>Cannot save the options to the file &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>QtUiServices</name>
    <message>
        <source>“%1”已经存在。
要替换它吗？</source>
        <translation>&quot;%1&quot; already exists.
Do you want to replace it?</translation>
    </message>
</context>
<context>
    <name>Reason</name>
    <message>
        <source>内存不足</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>不是本程序能读取的图片文件</source>
        <translation>not a picture file this program reads</translation>
    </message>
    <message>
        <source>图片太大</source>
        <translation>picture too large</translation>
    </message>
    <message>
        <source>图片文件太大</source>
        <translation>picture file too large</translation>
    </message>
    <message>
        <source>图片数据已损坏</source>
        <translation>picture data damaged</translation>
    </message>
    <message>
        <source>文件是空的</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>图片是空的</source>
        <translation>the picture is empty</translation>
    </message>
    <message>
        <source>文件名没有扩展名，无法确定图片格式</source>
        <translation>no picture writer for a file name without extension</translation>
    </message>
    <message>
        <source>图片写入失败</source>
        <translation>the picture writer failed</translation>
    </message>
    <message>
        <source>TIFF 图片写入失败</source>
        <translation>the TIFF writer failed</translation>
    </message>
    <message>
        <source>不是 BMP 文件</source>
        <translation>not a BMP file</translation>
    </message>
    <message>
        <source>BMP 像素数据的位置超出了文件</source>
        <translation>BMP pixel offset beyond the file</translation>
    </message>
    <message>
        <source>BMP 信息头不完整</source>
        <translation>BMP information header cut short</translation>
    </message>
    <message>
        <source>BMP 图像尺寸不是正数（不读取自上而下存储的行）</source>
        <translation>BMP size not positive (top-down rows are not read)</translation>
    </message>
    <message>
        <source>不支持压缩的 BMP</source>
        <translation>compressed BMP</translation>
    </message>
    <message>
        <source>BMP 颜色掩码不完整</source>
        <translation>BMP colour masks cut short</translation>
    </message>
    <message>
        <source>不支持该 BMP 的位深度或尺寸</source>
        <translation>BMP depth or size not supported</translation>
    </message>
    <message>
        <source>BMP 调色板超出了文件</source>
        <translation>BMP palette beyond the file</translation>
    </message>
    <message>
        <source>不是 GIF 文件</source>
        <translation>not a GIF file</translation>
    </message>
    <message>
        <source>GIF 数据已损坏</source>
        <translation>GIF data damaged</translation>
    </message>
    <message>
        <source>GIF 文件中没有图片</source>
        <translation>GIF without a picture</translation>
    </message>
    <message>
        <source>不支持该 GIF 帧的尺寸</source>
        <translation>GIF frame size not supported</translation>
    </message>
    <message>
        <source>GIF 没有颜色表</source>
        <translation>GIF without colour map</translation>
    </message>
    <message>
        <source>不支持该 GIF 的尺寸</source>
        <translation>GIF size not supported</translation>
    </message>
    <message>
        <source>TGA 文件头不完整</source>
        <translation>TGA header cut short</translation>
    </message>
    <message>
        <source>不支持 15/16 位颜色表的 TGA</source>
        <translation>TGA 15/16-bit colour map</translation>
    </message>
    <message>
        <source>不支持该 TGA 的位深度或尺寸</source>
        <translation>TGA depth or size not supported</translation>
    </message>
    <message>
        <source>TGA 颜色表超过 256 项</source>
        <translation>TGA colour map beyond 256 entries</translation>
    </message>
    <message>
        <source>TGA 颜色表超出了文件</source>
        <translation>TGA colour map beyond the file</translation>
    </message>
    <message>
        <source>TGA 行程编码数据提前结束</source>
        <translation>TGA run-length data ends early</translation>
    </message>
    <message>
        <source>无法读取此类型的文件</source>
        <translation>no reader for this file type</translation>
    </message>
    <message>
        <source>无法以此扩展名保存图片</source>
        <translation>no picture writer for this file extension</translation>
    </message>
    <message>
        <source>图像是空的</source>
        <translation>the image is empty</translation>
    </message>
    <message>
        <source>未知的数据库错误</source>
        <translation>unknown ODBC error</translation>
    </message>
    <message>
        <source>无法分配 ODBC 环境</source>
        <translation>cannot allocate an ODBC environment</translation>
    </message>
    <message>
        <source>已有一个未完成的事务</source>
        <translation>a transaction is already open</translation>
    </message>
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
    <message>
        <source>文件不存在</source>
        <translation>no such file</translation>
    </message>
    <message>
        <source>没有访问权限</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>无法读取文件</source>
        <translation>cannot read the file</translation>
    </message>
    <message>
        <source>不是有效的文件名</source>
        <translation>not a file name</translation>
    </message>
</context>
<context>
    <name>ResizeDialog</name>
    <message>
        <source>Please enter an integer.</source>
        <translation>Please enter an integer.</translation>
    </message>
    <message>
        <source>图像的宽度和高度必须大于0。</source>
        <translation>The width and height of the image must be greater than 0.</translation>
    </message>
    <message>
        <source>图像太大：24 位图像不能达到 200 MB。</source>
        <translation>The image is too large: a 24-bit image cannot reach 200 MB.</translation>
    </message>
    <message>
        <source>图像缩放</source>
        <translation>Resize image</translation>
    </message>
    <message>
        <source>宽:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>高:</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>横向比例:</source>
        <translation>Horizontal scale (%):</translation>
    </message>
    <message>
        <source>纵向比例:</source>
        <translation>Vertical scale (%):</translation>
    </message>
    <message>
        <source>锁定纵横比例(&amp;K)</source>
        <translation>&amp;Keep aspect ratio</translation>
    </message>
    <message>
        <source>好(&amp;G)</source>
        <translation>&amp;Good</translation>
    </message>
    <message>
        <source>最好(&amp;B)</source>
        <translation>&amp;Best</translation>
    </message>
    <message>
        <source>确定(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>取消(&amp;C)</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>ScaleDialog</name>
    <message>
        <source>比例设置窗口</source>
        <translation>Scale settings</translation>
    </message>
    <message>
        <source>比例名称:</source>
        <translation>Scale name:</translation>
    </message>
    <message>
        <source>水平方向比例:</source>
        <translation>Horizontal scale:</translation>
    </message>
    <message>
        <source>um/像素</source>
        <translation>µm/pixel</translation>
    </message>
    <message>
        <source>垂直方向比例:</source>
        <translation>Vertical scale:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>放弃</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ScaleListDialog</name>
    <message>
        <source>是否要删除该比例尺设置项？</source>
        <translation>Delete this scale?</translation>
    </message>
    <message>
        <source>比例窗口</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>名称:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>X方向比例:</source>
        <translation>X scale:</translation>
    </message>
    <message>
        <source>um/pix</source>
        <translation>µm/pixel</translation>
    </message>
    <message>
        <source>Y方向比例:</source>
        <translation>Y scale:</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add...</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit...</translation>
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
        <source>无法将比例尺设置保存到文件“%1”。</source>
        <translation>Cannot save the scales to the file &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>UserEditView</name>
    <message>
        <source>用户编辑</source>
        <translation>Edit user</translation>
    </message>
    <message>
        <source>权限:</source>
        <translation>Rights:</translation>
    </message>
    <message>
        <source>用户名:</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>密码:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>密码确认:</source>
        <translation>Confirm password:</translation>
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
    <name>UserManagement</name>
    <message>
        <source>密码无法保存。</source>
        <translation>The password cannot be saved.</translation>
    </message>
    <message>
        <source>是否要删除用户:%1?</source>
        <translation>Delete the user &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>用户:%1已被成功删除!</source>
        <translation>The user &quot;%1&quot; has been deleted.</translation>
    </message>
    <message>
        <source>用户:%1不存在,该用户不能被删除!</source>
        <translation>The user &quot;%1&quot; does not exist and cannot be deleted.</translation>
    </message>
    <message>
        <source>用户:%1不存在,该用户不能被编辑!</source>
        <translation>The user &quot;%1&quot; does not exist and cannot be edited.</translation>
    </message>
    <message>
        <source>密码输入不正确，请再次输入密码</source>
        <translation>The passwords do not match. Please enter the password again.</translation>
    </message>
    <message>
        <source>最后一位用户不能被删除!</source>
        <translation>The last user cannot be deleted.</translation>
    </message>
    <message>
        <source>请选择要删除的用户!</source>
        <translation>Please select the user to delete.</translation>
    </message>
    <message>
        <source>请选择要编辑的用户!</source>
        <translation>Please select the user to edit.</translation>
    </message>
    <message>
        <source>用户数据已经修改成功!</source>
        <translation>The user data has been changed.</translation>
    </message>
</context>
<context>
    <name>UserManagementView</name>
    <message>
        <source>用户管理</source>
        <translation>User management</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>权限</source>
        <translation>Rights</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>UserRights</name>
    <message>
        <source>管理员</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>操作员</source>
        <translation>Operator</translation>
    </message>
</context>
<context>
    <name>UserRules</name>
    <message>
        <source>用户名不能为空!</source>
        <translation>The user name cannot be empty.</translation>
    </message>
    <message>
        <source>用户名含有无效的字符!</source>
        <translation>The user name contains invalid characters.</translation>
    </message>
    <message>
        <source>用户名不能包含控制字符!</source>
        <translation>The user name cannot contain control characters.</translation>
    </message>
    <message>
        <source>用户名太长,不能超过255个字节!</source>
        <translation>The user name is too long; it cannot be longer than 255 bytes.</translation>
    </message>
    <message>
        <source>该用户名已经存在,请使用其他用户名!</source>
        <translation>This user name exists already. Please use another user name.</translation>
    </message>
    <message>
        <source>最后一位用户不能被删除!</source>
        <translation>The last user cannot be deleted.</translation>
    </message>
    <message>
        <source>您已不再是管理员,不能管理用户!</source>
        <translation>You are no longer an administrator and cannot manage users.</translation>
    </message>
    <message>
        <source>最后一位管理员不能被删除!</source>
        <translation>The last administrator cannot be deleted.</translation>
    </message>
    <message>
        <source>最后一位管理员不能被改为操作员!</source>
        <translation>The last administrator cannot be made an operator.</translation>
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
