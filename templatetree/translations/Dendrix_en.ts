<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CusTreeWidget</name>
    <message>
        <source>data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invalid file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DefTreeWidget</name>
    <message>
        <source>data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invalid file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VEXTreeWidget</name>
    <message>
        <source>模板</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加动作</source>
        <translation>Add Action</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DefaultTemplate isn&apos;t exist!Please check your app!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to find any matched template file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Template File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A template named &quot;%1&quot; exists already, replace it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Template file cannot be added</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
