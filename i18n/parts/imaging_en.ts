<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ColourStatistics</name>
    <message>
        <source>image use %1 color</source>
        <translation>Number of colours in the image: %1.</translation>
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
    <name>Reason</name>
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
</TS>
