<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>COptionsMotionWidget</name>
    <message>
        <source>Action Groups</source>
        <translation>动作组</translation>
    </message>
    <message>
        <source>Action Blocks</source>
        <translation>动作块</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>毫秒</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>插入</translation>
    </message>
    <message>
        <source>InsertSplit</source>
        <translation>拆分插入</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Play motion and music together</source>
        <translation>动作与音乐一起播放</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>runTime(ms)</source>
        <translation>运行时间(毫秒)</translation>
    </message>
    <message>
        <source>TotalTime(ms)</source>
        <translation>总时间(毫秒)</translation>
    </message>
    <message>
        <source>can&apos;t find mimeData point</source>
        <translation>找不到拖放的数据</translation>
    </message>
    <message>
        <source>Average All Time can&apos;t less than 200 ms!</source>
        <translation>平均总时间不能少于 200 毫秒！</translation>
    </message>
    <message>
        <source>Average Run Time can&apos;t less than 200 ms!</source>
        <translation>平均运行时间不能少于 200 毫秒！</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Modify group name</source>
        <translation>修改动作组名称</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
</context>
<context>
    <name>CUILayerCommonImpl</name>
    <message>
        <source>The name of the block cant not be empty!</source>
        <translation>动作块的名称不能为空！</translation>
    </message>
    <message>
        <source>Can&apos;t name the new block as motion.abc!</source>
        <translation>新动作块不能命名为 motion.abc！</translation>
    </message>
    <message>
        <source>The name of the block is not a valid template name!</source>
        <translation>动作块的名称不是有效的模板名称！</translation>
    </message>
    <message>
        <source>The specified block name is existed!</source>
        <translation>指定的动作块名称已存在！</translation>
    </message>
    <message>
        <source>The template could not be saved!</source>
        <translation>模板无法保存！</translation>
    </message>
    <message>
        <source>the name of the bolck can&apos;t be empty!</source>
        <translation>动作块的名称不能为空！</translation>
    </message>
</context>
<context>
    <name>CUIMainLayerLayout</name>
    <message>
        <source>untitled</source>
        <translation>未命名</translation>
    </message>
</context>
<context>
    <name>CUIMainLayerLayoutToolsWidget</name>
    <message>
        <source>PushButton</source>
        <translation>按钮</translation>
    </message>
</context>
<context>
    <name>CUIMusicLayer</name>
    <message>
        <source>action name too long</source>
        <translation>动作名称过长</translation>
    </message>
</context>
<context>
    <name>DialogBlockDescription</name>
    <message>
        <source>Modify the description</source>
        <translation>修改描述</translation>
    </message>
    <message>
        <source>StartTime</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>EndTime</source>
        <translation>结束时间</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>DefaultName</source>
        <translation>默认名称</translation>
    </message>
</context>
<context>
    <name>DialogCommandBox</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Instruction</source>
        <translation>说明</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Save Action Template</source>
        <translation>保存动作模板</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Error:ActionData is empty！</source>
        <translation>Error:ActionData is empty！</translation>
    </message>
</context>
</TS>
