<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>MP3Widget</name>
    <message>
        <source>hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>second</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>millisecond</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add New Frame to Previous Block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create New Frame in New Block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Split Insert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWidget</name>
    <message>
        <source>Music</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Music</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Music File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a music file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The music file %1 could not be found, the music was not restored.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Nelvotronix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The music file could not be copied into the music folder, please select another music!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The bit rate of the current music is %1kbps, the robot can not play a music whose bit rate more than 128kbps, please select another music!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The current music is longer than %1 minutes, the editor can not load a music longer than %1 minutes, please select another music!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The current music is longer than %1 seconds, the editor can not load a music longer than %1 seconds, please select another music!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mark Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mark Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save to Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simulate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
