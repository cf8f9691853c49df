<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MP3Widget</name>
    <message>
        <source>hour</source>
        <translation>时</translation>
    </message>
    <message>
        <source>minute</source>
        <translation>分</translation>
    </message>
    <message>
        <source>second</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>millisecond</source>
        <translation>毫秒</translation>
    </message>
    <message>
        <source>Add New Frame to Previous Block</source>
        <translation>添加新帧到上一个动作块</translation>
    </message>
    <message>
        <source>Create New Frame in New Block</source>
        <translation>在新动作块中创建新帧</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>插入</translation>
    </message>
    <message>
        <source>Split Insert</source>
        <translation>拆分插入</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>MainWidget</name>
    <message>
        <source>Music</source>
        <translation>音乐</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete Music</source>
        <translation>删除音乐</translation>
    </message>
    <message>
        <source>Music File</source>
        <translation>音乐文件</translation>
    </message>
    <message>
        <source>Choose a music file</source>
        <translation>选择音乐文件</translation>
    </message>
    <message>
        <source>The music file %1 could not be found, the music was not restored.</source>
        <translation>找不到音乐文件 %1，音乐未能恢复。</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Nelvotronix</source>
        <translation>Nelvotronix</translation>
    </message>
    <message>
        <source>The music file could not be copied into the music folder, please select another music!</source>
        <translation>无法将音乐文件复制到音乐文件夹，请选择其他音乐！</translation>
    </message>
    <message>
        <source>The bit rate of the current music is %1kbps, the robot can not play a music whose bit rate more than 128kbps, please select another music!</source>
        <translation>当前音乐的比特率为 %1kbps，机器人无法播放比特率高于 128kbps 的音乐，请选择其他音乐！</translation>
    </message>
    <message>
        <source>The current music is longer than %1 minutes, the editor can not load a music longer than %1 minutes, please select another music!</source>
        <translation>当前音乐时长超过 %1 分钟，编辑器无法加载超过 %1 分钟的音乐，请选择其他音乐！</translation>
    </message>
    <message>
        <source>The current music is longer than %1 seconds, the editor can not load a music longer than %1 seconds, please select another music!</source>
        <translation>当前音乐时长超过 %1 秒，编辑器无法加载超过 %1 秒的音乐，请选择其他音乐！</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>剪切</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>插入</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Mark Frame</source>
        <translation>标记帧</translation>
    </message>
    <message>
        <source>Mark Group</source>
        <translation>标记动作组</translation>
    </message>
    <message>
        <source>Save to Template</source>
        <translation>保存为模板</translation>
    </message>
    <message>
        <source>Simulate</source>
        <translation>仿真</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
</TS>
