<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Syncora</name>
    <message>
        <source>Actions to sync</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The robot is connected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No robot is connected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The robot&apos;s TF card is ready.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The robot has no TF card.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The robot&apos;s firmware has to be updated before syncing.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
