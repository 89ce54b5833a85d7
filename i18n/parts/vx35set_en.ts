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
