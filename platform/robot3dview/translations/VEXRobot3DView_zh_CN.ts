<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>VEXRobot3DControlWidget</name>
    <message>
        <source>Servo %1</source>
        <translation>舵机 %1</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>复位</translation>
    </message>
    <message>
        <source>No robot connected</source>
        <translation>未连接机器人</translation>
    </message>
    <message>
        <source>Robot powered off</source>
        <translation>机器人已关机</translation>
    </message>
    <message>
        <source>Robot connected</source>
        <translation>机器人已连接</translation>
    </message>
</context>
<context>
    <name>VEXRobot3DViewWidget</name>
    <message>
        <source>Playing</source>
        <translation>播放中</translation>
    </message>
    <message>
        <source>%1: %2°</source>
        <translation>%1：%2°</translation>
    </message>
</context>
</TS>
