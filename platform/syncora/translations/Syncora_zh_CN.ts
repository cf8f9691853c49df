<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Syncora</name>
    <message>
        <source>Actions to sync</source>
        <translation>待同步的动作</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>The robot is connected.</source>
        <translation>机器人已连接。</translation>
    </message>
    <message>
        <source>No robot is connected.</source>
        <translation>未连接机器人。</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>断开</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>The robot&apos;s TF card is ready.</source>
        <translation>机器人的 TF 卡已就绪。</translation>
    </message>
    <message>
        <source>The robot has no TF card.</source>
        <translation>机器人没有 TF 卡。</translation>
    </message>
    <message>
        <source>The robot&apos;s firmware has to be updated before syncing.</source>
        <translation>同步前需要先更新机器人的固件。</translation>
    </message>
</context>
</TS>
