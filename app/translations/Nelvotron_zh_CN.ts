<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CFilesSaveAsUI</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>文件名</translation>
    </message>
    <message>
        <source>File path</source>
        <translation>文件路径</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Save and upload</source>
        <translation>保存并上传</translation>
    </message>
    <message>
        <source>Save to local</source>
        <translation>保存到本地</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Uploading to server can synchronize to &lt;My creations&gt; of App</source>
        <translation>上传到服务器后可同步到 App 的&lt;我的创作&gt;</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>File name is empty</source>
        <translation>文件名为空</translation>
    </message>
    <message>
        <source>File path is empty</source>
        <translation>文件路径为空</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>文件已存在</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>保存工程</translation>
    </message>
    <message>
        <source>Save the file failed</source>
        <translation>保存文件失败</translation>
    </message>
    <message>
        <source>Action info is empty</source>
        <translation>动作信息为空</translation>
    </message>
    <message>
        <source>Upload completed</source>
        <translation>上传完成</translation>
    </message>
    <message>
        <source>File upload failed</source>
        <translation>文件上传失败</translation>
    </message>
</context>
<context>
    <name>CMyNelvo</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Firmware Information</source>
        <translation>固件信息</translation>
    </message>
    <message>
        <source>Current Version:</source>
        <translation>当前版本：</translation>
    </message>
    <message>
        <source>Latest Version:</source>
        <translation>最新版本：</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Action Manager</source>
        <translation>动作管理</translation>
    </message>
    <message>
        <source>Total action count</source>
        <translation>动作总数</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>My Nelvo</source>
        <translation>我的 Nelvo</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Action Name</source>
        <translation>动作名称</translation>
    </message>
    <message>
        <source>Operate</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Get robot action list failed!</source>
        <translation>获取机器人动作列表失败！</translation>
    </message>
    <message>
        <source>Total action count </source>
        <translation>动作总数：</translation>
    </message>
    <message>
        <source>Delete action failed. Action not exist!</source>
        <translation>删除动作失败，动作不存在！</translation>
    </message>
    <message>
        <source>Delete action  failed!</source>
        <translation>删除动作失败！</translation>
    </message>
    <message>
        <source>Delete action failed. Action is playing!</source>
        <translation>删除动作失败，动作正在播放！</translation>
    </message>
    <message>
        <source>Delete action timeout!</source>
        <translation>删除动作超时！</translation>
    </message>
</context>
<context>
    <name>CRobotControlWidget</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Reset Robot</source>
        <translation>复位机器人</translation>
    </message>
    <message>
        <source>Disconnect Robot</source>
        <translation>断开机器人</translation>
    </message>
    <message>
        <source>Connect Robot</source>
        <translation>连接机器人</translation>
    </message>
    <message>
        <source>Power Off</source>
        <translation>关机</translation>
    </message>
    <message>
        <source>Nelvo will loosen up after power off. Please hold it carefully!</source>
        <translation>关机后 Nelvo 的关节会放松，请扶好机器人！</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>ABout Nelvotron</source>
        <translation>关于 Nelvotron</translation>
    </message>
    <message>
        <source>icon</source>
        <translation>图标</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>LanguageSettingWidget</name>
    <message>
        <source>Chinese</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>Englisn</source>
        <translation>英文</translation>
    </message>
</context>
<context>
    <name>MainWindowWidget</name>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Action Library</source>
        <translation>动作库</translation>
    </message>
    <message>
        <source>Home Page</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>动作</translation>
    </message>
    <message>
        <source>My Favorites</source>
        <translation>我的收藏</translation>
    </message>
    <message>
        <source>My Uploads</source>
        <translation>我的上传</translation>
    </message>
    <message>
        <source>Upload Action</source>
        <translation>上传动作</translation>
    </message>
    <message>
        <source>Syncing</source>
        <translation>同步</translation>
    </message>
    <message>
        <source>New Project(&amp;N)</source>
        <translation>新建工程(&amp;N)</translation>
    </message>
    <message>
        <source>Open Project(&amp;O)</source>
        <translation>打开工程(&amp;O)</translation>
    </message>
    <message>
        <source>Save Project(&amp;S)</source>
        <translation>保存工程(&amp;S)</translation>
    </message>
    <message>
        <source>Project SaveAs(&amp;A)</source>
        <translation>工程另存为(&amp;A)</translation>
    </message>
    <message>
        <source>Export to Hts</source>
        <translation>导出为 Hts</translation>
    </message>
    <message>
        <source>File(&amp;F)</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>Help(&amp;H)</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>Document(&amp;D)</source>
        <translation>帮助文档(&amp;D)</translation>
    </message>
    <message>
        <source>Video Tutorial</source>
        <translation>视频教程</translation>
    </message>
    <message>
        <source>Robot Fireware Version</source>
        <translation>机器人固件版本</translation>
    </message>
    <message>
        <source>login or reg</source>
        <translation>登录或注册</translation>
    </message>
    <message>
        <source>userinfo</source>
        <translation>个人信息</translation>
    </message>
    <message>
        <source>logout</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>Music File</source>
        <translation>音乐文件</translation>
    </message>
    <message>
        <source>Save Music file</source>
        <translation>保存音乐文件</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Failed to detected the TF card of robot</source>
        <translation>未检测到机器人的 TF 卡</translation>
    </message>
    <message>
        <source>Action File</source>
        <translation>动作文件</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>打开工程</translation>
    </message>
    <message>
        <source>Convert to new format or not?</source>
        <translation>是否转换为新格式？</translation>
    </message>
    <message>
        <source>open file failed</source>
        <translation>打开文件失败</translation>
    </message>
    <message>
        <source>Can&apos;t open the high version of the file</source>
        <translation>无法打开高版本的文件</translation>
    </message>
    <message>
        <source>Convert format failed</source>
        <translation>格式转换失败</translation>
    </message>
    <message>
        <source>Convert format write file failed</source>
        <translation>格式转换时写入文件失败</translation>
    </message>
    <message>
        <source>Save the file failed</source>
        <translation>保存文件失败</translation>
    </message>
    <message>
        <source>Save New Format Project</source>
        <translation>保存新格式工程</translation>
    </message>
    <message>
        <source>Found music file exist, Open it?</source>
        <translation>发现同名音乐文件，是否打开？</translation>
    </message>
    <message>
        <source>Choose a music file</source>
        <translation>选择音乐文件</translation>
    </message>
    <message>
        <source>The project has been modified, would you like to save it?</source>
        <translation>工程已修改，是否保存？</translation>
    </message>
    <message>
        <source>untitled</source>
        <translation>未命名</translation>
    </message>
    <message>
        <source>Export Hts</source>
        <translation>导出 Hts</translation>
    </message>
    <message>
        <source>create hts file failed.</source>
        <translation>创建 hts 文件失败。</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 已存在。
要替换它吗？</translation>
    </message>
    <message>
        <source>Copy the music file failed</source>
        <translation>复制音乐文件失败</translation>
    </message>
</context>
<context>
    <name>SettingDialog</name>
    <message>
        <source>Preferences</source>
        <translation>偏好设置</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The current preference settings will come into effect  in the next start-up.</source>
        <translation>当前的偏好设置将在下次启动时生效。</translation>
    </message>
    <message>
        <source>The preference settings could not be saved.</source>
        <translation>偏好设置保存失败。</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Action Library</source>
        <translation>动作库</translation>
    </message>
    <message>
        <source>Syncing</source>
        <translation>同步</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>欢迎</translation>
    </message>
    <message>
        <source>Login/Register</source>
        <translation>登录/注册</translation>
    </message>
</context>
<context>
    <name>dialogsetting</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Conform</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>languagesettingwidget</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英文</translation>
    </message>
</context>
</TS>
