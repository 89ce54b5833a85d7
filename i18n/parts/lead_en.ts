<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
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
</context>
</TS>
