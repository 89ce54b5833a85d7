<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AboutDialog</name>
    <message>
        <source>关于 VX35Set</source>
        <translation>About VX35Set</translation>
    </message>
    <message>
        <source>VX35Set %1 版</source>
        <translation>VX35Set version %1</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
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
    <name>Vx35setDialog</name>
    <message>
        <source>摄像头参数保存</source>
        <translation>Save camera settings</translation>
    </message>
    <message>
        <source>视频捕捉设备:</source>
        <translation>Video capture device:</translation>
    </message>
    <message>
        <source>参数保存...</source>
        <translation>Save settings...</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>关于 VX35Set(&amp;A)...</source>
        <translation>&amp;About VX35Set...</translation>
    </message>
    <message>
        <source>无法写入文件 &apos;%1&apos;：%2。</source>
        <translation>The file &apos;%1&apos; cannot be written: %2.</translation>
    </message>
    <message>
        <source>VX35摄像头参数保存完毕。
 请参阅&apos;VX35.ini&apos;文件中的参数值。</source>
        <translation>The VX35 camera settings are saved.
 See the values in the file &apos;VX35.ini&apos;.</translation>
    </message>
</context>
</TS>
