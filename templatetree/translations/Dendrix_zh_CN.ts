<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CusTreeWidget</name>
    <message>
        <source>data</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>invalid file</source>
        <translation>无效的文件</translation>
    </message>
</context>
<context>
    <name>DefTreeWidget</name>
    <message>
        <source>data</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>invalid file</source>
        <translation>无效的文件</translation>
    </message>
</context>
<context>
    <name>VEXTreeWidget</name>
    <message>
        <source>模板</source>
        <translation>模板</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>模板</translation>
    </message>
    <message>
        <source>Add File</source>
        <translation>添加文件</translation>
    </message>
    <message>
        <source>添加动作</source>
        <translation>添加动作</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>System</source>
        <translation>系统</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>DefaultTemplate isn&apos;t exist!Please check your app!</source>
        <translation>默认模板不存在！请检查程序是否完整！</translation>
    </message>
    <message>
        <source>Failed to find any matched template file.</source>
        <translation>找不到匹配的模板文件。</translation>
    </message>
    <message>
        <source>Template File</source>
        <translation>模板文件</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>A template named &quot;%1&quot; exists already, replace it?</source>
        <translation>名为“%1”的模板已存在，是否替换？</translation>
    </message>
    <message>
        <source>Template file cannot be added</source>
        <translation>无法添加模板文件</translation>
    </message>
</context>
</TS>
