<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CBatteryIcon</name>
    <message>
        <source>Battery %1%</source>
        <translation>电量 %1%</translation>
    </message>
</context>
<context>
    <name>CCommentWidget</name>
    <message>
        <source>Comment</source>
        <translation>评论</translation>
    </message>
    <message>
        <source>Reply to %1:</source>
        <translation>回复 %1：</translation>
    </message>
    <message>
        <source>Say something about this action...</source>
        <translation>说说你对这个动作的看法……</translation>
    </message>
</context>
<context>
    <name>MyTitleBar</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
</TS>
