<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>VEXRobot3DControlWidget</name>
    <message>
        <source>Servo %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No robot connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Robot powered off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Robot connected</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VEXRobot3DViewWidget</name>
    <message>
        <source>Playing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2°</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
