<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>COptionsMotionWidget</name>
    <message>
        <source>Action Groups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action Blocks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>InsertSplit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play motion and music together</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>runTime(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TotalTime(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>can&apos;t find mimeData point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average All Time can&apos;t less than 200 ms!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average Run Time can&apos;t less than 200 ms!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify group name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUILayerCommonImpl</name>
    <message>
        <source>The name of the block cant not be empty!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t name the new block as motion.abc!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name of the block is not a valid template name!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The specified block name is existed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The template could not be saved!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the name of the bolck can&apos;t be empty!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUIMainLayerLayout</name>
    <message>
        <source>untitled</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUIMainLayerLayoutToolsWidget</name>
    <message>
        <source>PushButton</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUIMusicLayer</name>
    <message>
        <source>action name too long</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogBlockDescription</name>
    <message>
        <source>Modify the description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>StartTime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EndTime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DefaultName</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogCommandBox</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instruction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Action Template</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Error:ActionData is empty！</source>
        <translation>Error: ActionData is empty!</translation>
    </message>
</context>
</TS>
