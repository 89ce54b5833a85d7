<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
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
    <name>ReasonMeasure</name>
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
</TS>
