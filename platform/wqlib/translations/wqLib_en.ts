<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CBatteryIcon</name>
    <message>
        <source>Battery %1%</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCommentWidget</name>
    <message>
        <source>Comment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reply to %1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Say something about this action...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MyTitleBar</name>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
