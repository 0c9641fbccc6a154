<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>RovixMainWidget</name>
    <message>
        <source>下一帧</source>
        <translation>Next frame</translation>
    </message>
    <message>
        <source>上一帧</source>
        <translation>Previous frame</translation>
    </message>
    <message>
        <source>通道偏移…</source>
        <translation>Channel offset…</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;静音&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Mute&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>mov</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mp4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上一个</source>
        <translation>Prev</translation>
    </message>
    <message>
        <source>下一个</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>保持画面比例</source>
        <translation>Keep Original Size</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>全屏</source>
        <translation>Enter Fullscreen</translation>
    </message>
    <message>
        <source>全屏播放</source>
        <translation>Enter Fullscreen</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>当前纬度</source>
        <translation>Latitude</translation>
    </message>
    <message>
        <source>当前经度</source>
        <translation>Longitude</translation>
    </message>
    <message>
        <source>录像时长</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>快放</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>快放(较快)</source>
        <translation>Faster</translation>
    </message>
    <message>
        <source>快放(非常快)</source>
        <translation>Fastest</translation>
    </message>
    <message>
        <source>慢放</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>慢放(较慢)</source>
        <translation>Slower</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>抓拍图片</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>拍照</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>播放/暂停</source>
        <translation>Play/Pause</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>文件大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>普通速度</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>最大速度</source>
        <translation>Max Speed</translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>铺满屏幕</source>
        <translation>Ignore Original Size</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>从头播放此行程</source>
        <translation>Play this trip from its start</translation>
    </message>
    <message>
        <source>播放此文件</source>
        <translation>Play this file</translation>
    </message>
    <message>
        <source>录像时钟…</source>
        <translation>Recorder clock…</translation>
    </message>
    <message>
        <source>行程</source>
        <translation>trip</translation>
    </message>
    <message>
        <source>所选录像</source>
        <translation>selected recordings</translation>
    </message>
    <message>
        <source>导出%1路线为 %2…</source>
        <translation>Export the route of the %1 as %2…</translation>
    </message>
    <message>
        <source>导出路线</source>
        <translation>Export route</translation>
    </message>
    <message>
        <source>无法写入文件：%1</source>
        <translation>Cannot write the file: %1</translation>
    </message>
    <message>
        <source>设置入点 (I)</source>
        <translation>Set in mark (I)</translation>
    </message>
    <message>
        <source>设置出点 (O)</source>
        <translation>Set out mark (O)</translation>
    </message>
    <message>
        <source>清除标记</source>
        <translation>Clear marks</translation>
    </message>
    <message>
        <source>导出证据…</source>
        <translation>Export evidence…</translation>
    </message>
    <message>
        <source>%1 – %2，时长 %3，%4 路，%5 段录像</source>
        <translation>%1 – %2, length %3, %4 channels, %5 recordings</translation>
    </message>
    <message>
        <source>画面排列 (P)</source>
        <translation>Arrangement (P)</translation>
    </message>
    <message>
        <source>全部画面</source>
        <translation>All pictures</translation>
    </message>
    <message>
        <source>两个画面并排</source>
        <translation>Two pictures side by side</translation>
    </message>
    <message>
        <source>仅画面 1</source>
        <translation>Picture 1 only</translation>
    </message>
    <message>
        <source>仅画面 2</source>
        <translation>Picture 2 only</translation>
    </message>
    <message>
        <source>仅画面 3</source>
        <translation>Picture 3 only</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>Recordings</translation>
    </message>
    <message>
        <source>所有文件</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>不存在</source>
        <translation>not found</translation>
    </message>
    <message>
        <source>不是录像</source>
        <translation>not a recording</translation>
    </message>
    <message>
        <source>证据导出</source>
        <translation>an evidence export</translation>
    </message>
    <message>
        <source>%1 个文件未加入：%2</source>
        <translation>%1 files not added: %2</translation>
    </message>
    <message>
        <source>无法启动视频播放组件 (libmpv)，录像无法播放。请重新安装本程序。详情：%1</source>
        <translation>The video player component (libmpv) cannot be started, so recordings cannot play. Please reinstall the program. Details: %1</translation>
    </message>
    <message>
        <source>文件已不存在</source>
        <translation>the file is gone</translation>
    </message>
    <message>
        <source>不是视频文件</source>
        <translation>it is not a video file</translation>
    </message>
    <message>
        <source>文件已损坏（录制时可能断电）</source>
        <translation>the file is damaged (perhaps a power loss while recording)</translation>
    </message>
    <message>
        <source>无法读取文件</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>播放器无法解码此文件</source>
        <translation>the player cannot decode it</translation>
    </message>
    <message>
        <source>已拍照，保存在 %1</source>
        <translation>Snapshot saved in %1</translation>
    </message>
    <message>
        <source>拍照失败：无法写入 %1（%2）</source>
        <translation>Snapshot failed: %1 cannot be written (%2)</translation>
    </message>
    <message>
        <source>此行程没有标记范围：请用 I 和 O 设置入点和出点。</source>
        <translation>This trip has no marked range: set the in and out marks with I and O.</translation>
    </message>
    <message>
        <source>出点必须在入点之后。</source>
        <translation>The out mark must come after the in mark.</translation>
    </message>
    <message>
        <source>标记的范围内没有录像。</source>
        <translation>The marked range holds no recording.</translation>
    </message>
    <message>
        <source>范围内有一段录像缺少主通道的文件。</source>
        <translation>A recording in the range lacks its main channel's file.</translation>
    </message>
    <message>
        <source>此行程已不在列表中。</source>
        <translation>This trip is no longer in the list.</translation>
    </message>
    <message>
        <source>无法导出证据：%1</source>
        <translation>Cannot export evidence: %1</translation>
    </message>
    <message>
        <source>地图页面无法加载，路线和位置暂不显示。详情见日志。</source>
        <translation>The map page cannot be loaded: the route and position are not shown. The log has the details.</translation>
    </message>
    <message>
        <source>拍照失败：无法创建文件夹 %1</source>
        <translation>Snapshot failed: the folder %1 cannot be created</translation>
    </message>
    <message>
        <source>无法播放 %1：%2</source>
        <translation>Cannot play %1: %2</translation>
    </message>
    <message>
        <source>已跳过无法播放的 %1：%2</source>
        <translation>Passed over %1, which cannot be played: %2</translation>
    </message>
    <message>
        <source>打开文件…</source>
        <translation>Open files…</translation>
    </message>
    <message>
        <source>打开文件夹…</source>
        <translation>Open folder…</translation>
    </message>
    <message>
        <source>最近的文件夹</source>
        <translation>Recent folders</translation>
    </message>
    <message>
        <source>资料库</source>
        <translation>Library</translation>
    </message>
    <message>
        <source>导入存储卡…</source>
        <translation>Import card…</translation>
    </message>
    <message>
        <source>检查存档…</source>
        <translation>Check the archive…</translation>
    </message>
    <message numerus="yes">
        <source>已跳过 %n 个无法播放的文件：%1</source>
        <translation>
            <numerusform>Passed over %n file that cannot be played: %1</numerusform>
            <numerusform>Passed over %n files that cannot be played: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>这 %n 个文件都无法播放。</source>
        <translation>
            <numerusform>The %n file cannot be played.</numerusform>
            <numerusform>None of these %n files can be played.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>连续 %n 个录像无法播放，已停止播放。</source>
        <translation>
            <numerusform>%n recording in a row could not be played; playback stopped.</numerusform>
            <numerusform>%n recordings in a row could not be played; playback stopped.</numerusform>
        </translation>
    </message>
    <message>
        <source>正在读取录像：%1 / %2</source>
        <translation>Reading recordings: %1 / %2</translation>
    </message>
    <message>
        <source>分享视频…</source>
        <translation>Share video…</translation>
    </message>
    <message>
        <source>无法分享视频：%1</source>
        <translation>The video cannot be shared: %1</translation>
    </message>
    <message>
        <source>%1 – %2，时长 %3</source>
        <translation>%1 – %2, %3 long</translation>
    </message>
    <message>
        <source>遮挡路人…</source>
        <translation>Hide bystanders…</translation>
    </message>
    <message>
        <source>无法遮挡路人：%1</source>
        <translation>Cannot hide bystanders: %1</translation>
    </message>
    <message>
        <source>无法读取所选范围的录像</source>
        <translation>the recordings of the marked range cannot be read</translation>
    </message>
</context>
<context>
    <name>RovixMainWidget_mac</name>
    <message>
        <source>伟 度</source>
        <translation>Latitude</translation>
    </message>
    <message>
        <source>经 度</source>
        <translation>Longitude</translation>
    </message>
</context>
<context>
    <name>HWAlertDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
</context>
<context>
    <name>LuAppSettingDialog</name>
    <message>
        <source>地图文件…</source>
        <translation>Map files…</translation>
    </message>
    <message>
        <source>离线地图：</source>
        <translation>Offline map:</translation>
    </message>
    <message>
        <source>English</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenStreetMap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Russian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地图选择：</source>
        <translation>Map:</translation>
    </message>
    <message>
        <source>抓拍路径</source>
        <translation>Snap Dir</translation>
    </message>
    <message>
        <source>抓拍路径：</source>
        <translation>Snap Dir：</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>...</translation>
    </message>
    <message>
        <source>百度地图</source>
        <translation>Baidu Map</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>Simplified Chinese</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>System Setting</translation>
    </message>
    <message>
        <source>记录仪支持重力感应</source>
        <translation>Support G-Sensor</translation>
    </message>
    <message>
        <source>记录仪没有重力感应</source>
        <translation>Not support G-Sensor</translation>
    </message>
    <message>
        <source>语言设置：</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>谷歌地图</source>
        <translation>Google Map</translation>
    </message>
    <message>
        <source>速度单位：</source>
        <translation>Speed Unit:</translation>
    </message>
    <message>
        <source>重力感应：</source>
        <translation>G-Sensor:</translation>
    </message>
    <message>
        <source>存档文件夹：</source>
        <translation>Archive folder:</translation>
    </message>
    <message>
        <source>更改…</source>
        <translation>Change…</translation>
    </message>
    <message>
        <source>存档文件夹</source>
        <translation>Archive folder</translation>
    </message>
    <message>
        <source>资料库：</source>
        <translation>Library:</translation>
    </message>
    <message>
        <source>本机</source>
        <translation>This computer</translation>
    </message>
    <message>
        <source>办公室服务器</source>
        <translation>An office server</translation>
    </message>
    <message>
        <source>服务器的名称，例如 postgresql://主机/数据库 或 service=名称。密码放在 ~/.pgpass 中，不写在这里。</source>
        <translation>The server's name, such as postgresql://host/database or service=name. The password goes in ~/.pgpass, never here.</translation>
    </message>
    <message>
        <source>这不是服务器的名称：请写 postgresql://主机/数据库 或 service=名称。</source>
        <translation>This is not a server's name: write postgresql://host/database or service=name.</translation>
    </message>
    <message>
        <source>灰色的地图需要地图密钥，此版本没有</source>
        <translation>Greyed maps need a map key this build lacks</translation>
    </message>
</context>
<context>
    <name>LuCoverWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还没有录像。

用打开按钮 (Ctrl+N) 添加录像文件，
用 Ctrl+Shift+N 打开整个文件夹（例如记录仪的存储卡），
或把文件、文件夹拖到窗口上。</source>
        <translation>No recordings yet.

Add recording files with the open button (Ctrl+N),
a whole folder such as the camera&apos;s card with Ctrl+Shift+N,
or drop files or folders on the window.</translation>
    </message>
</context>
<context>
    <name>LuUpdateNotice</name>
    <message>
        <source>Need update application, pls contact productor</source>
        <translation>Need update application, pls contact productor</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Tip</translation>
    </message>
</context>
<context>
    <name>LuChannelOffsetDialog</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>前路</source>
        <translation>Front</translation>
    </message>
    <message>
        <source>后路</source>
        <translation>Rear</translation>
    </message>
    <message>
        <source>车内</source>
        <translation>Interior</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>通道偏移</source>
        <translation>Channel offset</translation>
    </message>
    <message>
        <source>正值使该通道的画面晚于其时间戳显示，单位为帧。</source>
        <translation>A positive value shows this channel's pictures later than its time stamp says, in frames.</translation>
    </message>
    <message>
        <source>帧</source>
        <translation>frames</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
</context>
<context>
    <name>HWDeviceTreeView</name>
    <message>
        <source>正在读取轨迹…</source>
        <translation>Reading the track…</translation>
    </message>
    <message numerus="yes">
        <source>轨迹：%n 个点</source>
        <translation>
            <numerusform>Track: %n point</numerusform>
            <numerusform>Track: %n points</numerusform>
        </translation>
    </message>
    <message>
        <source>，%1 – %2</source>
        <translation>, %1 – %2</translation>
    </message>
    <message>
        <source>没有轨迹</source>
        <translation>No track</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>the file is gone</translation>
    </message>
    <message>
        <source>不是视频文件</source>
        <translation>not a video file</translation>
    </message>
    <message>
        <source>文件已损坏（录像不完整）</source>
        <translation>damaged (recording cut short)</translation>
    </message>
    <message>
        <source>无法打开</source>
        <translation>cannot be opened</translation>
    </message>
    <message>
        <source>无法读取：%1</source>
        <translation>Cannot be read: %1</translation>
    </message>
</context>
<context>
    <name>HWPlayWidget</name>
    <message>
        <source>无法播放此文件</source>
        <translation>Cannot play this file</translation>
    </message>
</context>
<context>
    <name>LuTripListRows</name>
    <message numerus="yes">
        <source>%n 路</source>
        <translation>
            <numerusform>%n channel</numerusform>
            <numerusform>%n channels</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 段录像</source>
        <translation>
            <numerusform>%n recording</numerusform>
            <numerusform>%n recordings</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 段录像无法读取</source>
        <translation>
            <numerusform>%n recording cannot be read</numerusform>
            <numerusform>%n recordings cannot be read</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>其中 %n 段无法读取</source>
        <translation>
            <numerusform>%n cannot be read</numerusform>
            <numerusform>%n cannot be read</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LuTripClockDialog</name>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>录像时钟</source>
        <translation>Recorder clock</translation>
    </message>
    <message>
        <source>摄像头</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>记录仪时钟（文件名）</source>
        <translation>Recorder clock (file name)</translation>
    </message>
    <message>
        <source>文件创建时间</source>
        <translation>File creation time</translation>
    </message>
    <message>
        <source>首个 GPS 定位 (UTC)</source>
        <translation>First GPS fix (UTC)</translation>
    </message>
    <message>
        <source>校正会加到该摄像头的所有时间上，例如夏令时切换后慢了一小时，或年份错误。</source>
        <translation>The correction is added to every time of this camera: an hour after a missed daylight-saving change, or a wrong year.</translation>
    </message>
    <message>
        <source>天</source>
        <translation>d</translation>
    </message>
    <message>
        <source>时</source>
        <translation>h</translation>
    </message>
    <message>
        <source>分</source>
        <translation>min</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>开始时间：%1</source>
        <translation>Start: %1</translation>
    </message>
</context>
<context>
    <name>LuDialogJob</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在取消…</source>
        <translation>Cancelling…</translation>
    </message>
</context>
<context>
    <name>LuExportDialog</name>
    <message>
        <source>每一路视频，原样剪切（不重新编码）</source>
        <translation>Every channel, cut as recorded (no re-encoding)</translation>
    </message>
    <message>
        <source>各路并排的一个视频（H.264，含时间、速度和位置）</source>
        <translation>One film of all channels side by side (H.264, with time, speed and position)</translation>
    </message>
    <message>
        <source>轨迹（GPX 和 CSV）</source>
        <translation>Track (GPX and CSV)</translation>
    </message>
    <message>
        <source>此范围内拍的照片</source>
        <translation>Snapshots taken in this range</translation>
    </message>
    <message>
        <source>此范围路线的地图图片</source>
        <translation>A map picture of the range&apos;s route</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>导出证据</source>
        <translation>Export evidence</translation>
    </message>
    <message>
        <source>导出到</source>
        <translation>Export to</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>每个文件都附有 SHA-256 校验值（manifest.json），可用 dravelo-track verify 核对。</source>
        <translation>Every file comes with its SHA-256 digest (manifest.json); dravelo-track verify checks them.</translation>
    </message>
    <message>
        <source>请选择导出的文件夹。</source>
        <translation>Choose the folder to export to.</translation>
    </message>
    <message>
        <source>正在导出…</source>
        <translation>Exporting…</translation>
    </message>
    <message>
        <source>已导出到 %1</source>
        <translation>Exported to %1</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>“%1”是文件，不是文件夹。请选择其他位置。</source>
        <translation>“%1” is a file, not a folder. Choose another place.</translation>
    </message>
    <message>
        <source>“%1”中已有文件。每次导出都需要一个新的或空的文件夹。</source>
        <translation>“%1” already holds files. Each export needs a new or empty folder.</translation>
    </message>
    <message>
        <source>无法在“%1”中写入（只读或没有权限）。请选择其他文件夹。</source>
        <translation>Cannot write in “%1” (read-only or no permission). Choose another folder.</translation>
    </message>
    <message>
        <source>正在读取 %1</source>
        <translation>Reading %1</translation>
    </message>
    <message>
        <source>正在剪切前路视频</source>
        <translation>Cutting the front video</translation>
    </message>
    <message>
        <source>正在剪切后路视频</source>
        <translation>Cutting the rear video</translation>
    </message>
    <message>
        <source>正在剪切车内视频</source>
        <translation>Cutting the interior video</translation>
    </message>
    <message>
        <source>正在剪切视频</source>
        <translation>Cutting the video</translation>
    </message>
    <message>
        <source>正在计算 %1 的校验值</source>
        <translation>Computing the checksum of %1</translation>
    </message>
    <message>
        <source>正在计算原始录像的校验值</source>
        <translation>Computing the checksums of the original recordings</translation>
    </message>
    <message>
        <source>正在写入 %1</source>
        <translation>Writing %1</translation>
    </message>
    <message>
        <source>正在复制 %1</source>
        <translation>Copying %1</translation>
    </message>
    <message>
        <source>正在制作并排视频</source>
        <translation>Making the side-by-side video</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>无法按所选内容导出。请选择一个新的或空的文件夹，并检查标记的范围。</source>
        <translation>Cannot export as chosen. Choose a new or empty folder and check the marked range.</translation>
    </message>
    <message>
        <source>找不到某个录像文件。请插回存储卡或恢复该文件后重试。</source>
        <translation>A recording is missing. Put the memory card back or restore the file, then try again.</translation>
    </message>
    <message>
        <source>某个录像无法读取。请检查存储卡后重试。</source>
        <translation>A recording cannot be read. Check the memory card, then try again.</translation>
    </message>
    <message>
        <source>无法写入导出的文件夹。请选择其他文件夹。</source>
        <translation>The export folder cannot be written to. Choose another folder.</translation>
    </message>
    <message>
        <source>磁盘空间不足。请释放空间或选择其他文件夹。</source>
        <translation>The disk is full. Free up some space or choose another folder.</translation>
    </message>
    <message>
        <source>此范围内没有可读取的录像。请标记其他范围。</source>
        <translation>No readable recording covers this range. Mark another range.</translation>
    </message>
    <message>
        <source>导出失败。详情见下方，也已写入日志。</source>
        <translation>The export failed. The details are below and in the log.</translation>
    </message>
    <message>
        <source>已跳过损坏的录像：%1 个（见 manifest.json）</source>
        <translation>Damaged recordings skipped: %1 (listed in manifest.json)</translation>
    </message>
    <message>
        <source>可分享的视频（叠加速度、时间、位置）</source>
        <translation>A video to send, values drawn on it</translation>
    </message>
</context>
<context>
    <name>LuTripPanel</name>
    <message>
        <source>急刹车 %1 %2/s</source>
        <translation>Harsh braking %1 %2/s</translation>
    </message>
    <message>
        <source>急加速 +%1 %2/s</source>
        <translation>Harsh acceleration +%1 %2/s</translation>
    </message>
    <message>
        <source>碰撞 %1 g</source>
        <translation>Impact %1 g</translation>
    </message>
    <message>
        <source>路线：已读取 %1/%2 段录像</source>
        <translation>Route: %1 of %2 recordings read</translation>
    </message>
    <message numerus="yes">
        <source>路线：%n 段录像</source>
        <translation>
            <numerusform>Route: %n recording</numerusform>
            <numerusform>Route: %n recordings</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LuShortcutOverlay</name>
    <message>
        <source>快捷键</source>
        <translation>Keyboard shortcuts</translation>
    </message>
    <message>
        <source>播放/暂停</source>
        <translation>Play / pause</translation>
    </message>
    <message>
        <source>上一个/下一个录像</source>
        <translation>Previous / next recording</translation>
    </message>
    <message>
        <source>后退/前进 5 秒</source>
        <translation>Back / forward 5 s</translation>
    </message>
    <message>
        <source>后退/前进 60 秒</source>
        <translation>Back / forward 60 s</translation>
    </message>
    <message>
        <source>行程的开头/结尾</source>
        <translation>Start / end of the trip</translation>
    </message>
    <message>
        <source>下一帧/上一帧</source>
        <translation>One frame forward / back</translation>
    </message>
    <message>
        <source>放大/缩小画面</source>
        <translation>Zoom in / out</translation>
    </message>
    <message>
        <source>静音开/关</source>
        <translation>Mute on / off</translation>
    </message>
    <message>
        <source>音量减小/增大</source>
        <translation>Volume down / up</translation>
    </message>
    <message>
        <source>全屏开/关</source>
        <translation>Full screen on / off</translation>
    </message>
    <message>
        <source>退出全屏</source>
        <translation>Leave full screen</translation>
    </message>
    <message>
        <source>下一个画面布局</source>
        <translation>Next arrangement of the panes</translation>
    </message>
    <message>
        <source>导出的入点/出点</source>
        <translation>In / out mark of an export</translation>
    </message>
    <message>
        <source>快捷键一览</source>
        <translation>This list of keys</translation>
    </message>
    <message>
        <source>打开录像文件</source>
        <translation>Open recording files</translation>
    </message>
    <message>
        <source>打开文件夹（如存储卡）</source>
        <translation>Open a folder (such as the camera's card)</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>遮挡路人（标记的范围）</source>
        <translation>Hide bystanders (marked range)</translation>
    </message>
</context>
<context>
    <name>LuUnitTexts</name>
    <message>
        <source>英里/小时</source>
        <translation>MPH</translation>
    </message>
    <message>
        <source>公里/小时</source>
        <translation>KM/H</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>北</source>
        <translation>N</translation>
    </message>
    <message>
        <source>东北</source>
        <translation>NE</translation>
    </message>
    <message>
        <source>东</source>
        <translation>E</translation>
    </message>
    <message>
        <source>东南</source>
        <translation>SE</translation>
    </message>
    <message>
        <source>南</source>
        <translation>S</translation>
    </message>
    <message>
        <source>西南</source>
        <translation>SW</translation>
    </message>
    <message>
        <source>西</source>
        <translation>W</translation>
    </message>
    <message>
        <source>西北</source>
        <translation>NW</translation>
    </message>
    <message>
        <source>+%1 秒</source>
        <translation>+%1 s</translation>
    </message>
</context>
<context>
    <name>LuDashboardState</name>
    <message>
        <source>最大速度（本录像）</source>
        <translation>Max speed (recording)</translation>
    </message>
</context>
<context>
    <name>LuLibraryView</name>
    <message>
        <source>%1 英里</source>
        <translation>%1 mi</translation>
    </message>
    <message>
        <source>%1 公里</source>
        <translation>%1 km</translation>
    </message>
    <message>
        <source>无日期</source>
        <translation>No date</translation>
    </message>
    <message numerus="yes">
        <source>%n 个事件</source>
        <translation>
            <numerusform>%n event</numerusform>
            <numerusform>%n events</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 · 受保护</source>
        <translation>%1 · protected</translation>
    </message>
    <message numerus="yes">
        <source>%n 次行程</source>
        <translation>
            <numerusform>%n drive</numerusform>
            <numerusform>%n drives</numerusform>
        </translation>
    </message>
    <message>
        <source>没有符合条件的行程。</source>
        <translation>No drives match.</translation>
    </message>
    <message>
        <source>没有行程经过此处。</source>
        <translation>No drive passed here.</translation>
    </message>
    <message numerus="yes">
        <source>%n 次行程经过此处</source>
        <translation>
            <numerusform>%n drive passed here</numerusform>
            <numerusform>%n drives passed here</numerusform>
        </translation>
    </message>
    <message>
        <source>正在整理资料库：%1 / %2</source>
        <translation>Updating the library: %1 / %2</translation>
    </message>
    <message>
        <source>正在整理资料库…</source>
        <translation>Updating the library…</translation>
    </message>
    <message>
        <source>尚未设置存档文件夹。请在设置中选择，或先导入存储卡。</source>
        <translation>There is no archive folder yet. Choose one in the settings, or import a card first.</translation>
    </message>
    <message>
        <source>存档文件夹 %1 中没有资料库的任何录像（文件夹是空的，或磁盘、网络共享未挂载？）。资料库保持原样。</source>
        <translation>None of the library&apos;s recordings is in the archive folder %1 (an empty folder, or a disk or network share not mounted?). The library is left as it is.</translation>
    </message>
    <message>
        <source>最早</source>
        <translation>Earliest</translation>
    </message>
    <message>
        <source>最近</source>
        <translation>Latest</translation>
    </message>
    <message>
        <source>从此日期起（行车记录仪的日期）</source>
        <translation>From this date (the camera's date)</translation>
    </message>
    <message>
        <source>到此日期止（行车记录仪的日期）</source>
        <translation>Up to this date (the camera's date)</translation>
    </message>
    <message>
        <source>所有相机</source>
        <translation>All cameras</translation>
    </message>
    <message>
        <source>所有行程</source>
        <translation>All drives</translation>
    </message>
    <message>
        <source>有急刹车</source>
        <translation>With harsh braking</translation>
    </message>
    <message>
        <source>有急加速</source>
        <translation>With harsh acceleration</translation>
    </message>
    <message>
        <source>有碰撞</source>
        <translation>With an impact</translation>
    </message>
    <message>
        <source>仅受保护的</source>
        <translation>Protected only</translation>
    </message>
    <message>
        <source>从存档重建资料库</source>
        <translation>Rebuild the library from the archive</translation>
    </message>
    <message>
        <source>返回全部行程</source>
        <translation>Back to all drives</translation>
    </message>
    <message>
        <source>显示 %1 次行程，共 %2 次经过此处</source>
        <translation>Showing %1 of %2 drives that passed here</translation>
    </message>
    <message>
        <source>显示更多</source>
        <translation>Show more</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>时长</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>事件</source>
        <translation>Events</translation>
    </message>
    <message>
        <source>相机</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>办公室的资料库已离线：%1 正在重试…</source>
        <translation>The office's library is offline: %1 Trying again…</translation>
    </message>
    <message>
        <source>此账户只能查看办公室的资料库；导入需要导入员的账户。</source>
        <translation>This account may only look at the office's library; importing needs an importer's account.</translation>
    </message>
    <message>
        <source>此资料库文件是只读的：只能查看，不能导入或整理。</source>
        <translation>This library file is read-only: it can be looked at, not imported into or updated.</translation>
    </message>
    <message>
        <source>相机（%1）</source>
        <translation>Camera (%1)</translation>
    </message>
    <message>
        <source>相机（%1，文件名无时间）</source>
        <translation>Camera (%1, names without time)</translation>
    </message>
    <message>
        <source>相机（文件名无时间）</source>
        <translation>Camera (names without time)</translation>
    </message>
    <message numerus="yes">
        <source>%n 张照片</source>
        <translation>
            <numerusform>%n photo</numerusform>
            <numerusform>%n photos</numerusform>
        </translation>
    </message>
    <message>
        <source>%1：丢失</source>
        <translation>%1: missing</translation>
    </message>
    <message>
        <source>%1：已损坏</source>
        <translation>%1: damaged</translation>
    </message>
    <message>
        <source>%1 · 有文件损坏或丢失</source>
        <translation>%1 · a file damaged or missing</translation>
    </message>
    <message>
        <source>上次检查存档时发现：</source>
        <translation>The last check of the archive found:</translation>
    </message>
    <message>
        <source>重命名相机文件夹…</source>
        <translation>Rename camera folder…</translation>
    </message>
</context>
<context>
    <name>LuLibraryMode</name>
    <message>
        <source>资料库显示在左侧的大区域中。双击行程即可播放；播放时资料库回到这里。</source>
        <translation>The library is shown in the large area on the left. Double-click a drive to play it; while it plays, the library comes back here.</translation>
    </message>
</context>
<context>
    <name>LuLibraryActions</name>
    <message>
        <source>这次行程的文件已不在存档中。</source>
        <translation>The files of this drive are no longer in the archive.</translation>
    </message>
    <message>
        <source>重命名相机文件夹</source>
        <translation>Rename camera folder</translation>
    </message>
    <message>
        <source>“%1”的新名称：</source>
        <translation>New name for “%1”:</translation>
    </message>
    <message>
        <source>相机文件夹“%1”没有重命名。</source>
        <translation>The camera folder “%1” was not renamed.</translation>
    </message>
</context>
<context>
    <name>LuImportDialog</name>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>更改…</source>
        <translation>Change…</translation>
    </message>
    <message>
        <source>从存储卡删除已在存档中校验的文件</source>
        <translation>Delete from the card what was verified in the archive</translation>
    </message>
    <message>
        <source>开始导入</source>
        <translation>Start import</translation>
    </message>
    <message>
        <source>导入存储卡</source>
        <translation>Import card</translation>
    </message>
    <message>
        <source>来源</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>没有找到插入的存储卡。请插入存储卡后点“刷新”，或选择一个文件夹。</source>
        <translation>No card found. Insert a card and click Refresh, or choose a folder.</translation>
    </message>
    <message>
        <source>存档文件夹</source>
        <translation>Archive folder</translation>
    </message>
    <message>
        <source>每个文件都以临时名称写入，从磁盘读回并用 SHA-256 与来源核对后才会保留；再次导入同一张卡只复制尚未导入的文件。</source>
        <translation>Each file is written under a temporary name and kept only once it has been read back from the disk and checked against the source by SHA-256; importing the same card again copies only what is not in the archive yet.</translation>
    </message>
    <message>
        <source>%1（%2）— %3</source>
        <translation>%1 (%2) — %3</translation>
    </message>
    <message>
        <source>选择文件夹…</source>
        <translation>Choose a folder…</translation>
    </message>
    <message>
        <source>选择要导入的文件夹</source>
        <translation>Choose the folder to import</translation>
    </message>
    <message>
        <source>存档磁盘可用空间：%1</source>
        <translation>Free space on the archive disk: %1</translation>
    </message>
    <message>
        <source>存档磁盘可用空间：未知</source>
        <translation>Free space on the archive disk: unknown</translation>
    </message>
    <message>
        <source>正在准备导入…</source>
        <translation>Preparing the import…</translation>
    </message>
    <message>
        <source>%1 / %2 个文件，%3 / %4</source>
        <translation>%1 / %2 files, %3 / %4</translation>
    </message>
    <message>
        <source>，%1 MB/s</source>
        <translation>, %1 MB/s</translation>
    </message>
    <message>
        <source>，剩余 %1</source>
        <translation>, %1 left</translation>
    </message>
    <message>
        <source>导入完成：每个文件都已在存档中校验。</source>
        <translation>Import finished: every file is verified in the archive.</translation>
    </message>
    <message>
        <source>导入完成：其余文件都已在存档中校验；曾被清理移出存档的文件仍留在存储卡上。</source>
        <translation>Import finished: the other files are verified in the archive; those a prune let go earlier stay on the card.</translation>
    </message>
    <message>
        <source>导入已取消。已校验的文件留在存档中，下次导入会复制其余文件。</source>
        <translation>Import cancelled. The files verified stay in the archive; the next import copies the rest.</translation>
    </message>
    <message>
        <source>无法按所选内容导入。请检查来源和存档文件夹。</source>
        <translation>Cannot import with these choices. Check the source and the archive folder.</translation>
    </message>
    <message>
        <source>找不到来源。请插入存储卡后点“刷新”，或选择其他文件夹。</source>
        <translation>The source cannot be found. Insert the card and click Refresh, or choose another folder.</translation>
    </message>
    <message>
        <source>来源在导入时消失了（存储卡被拔出？）。已校验的文件留在存档中；插回存储卡后再次导入即可复制其余文件。</source>
        <translation>The source disappeared during the import (was the card pulled out?). The files verified stay in the archive; put the card back and import again to copy the rest.</translation>
    </message>
    <message>
        <source>无法写入存档文件夹。请选择其他文件夹。</source>
        <translation>Cannot write to the archive folder. Choose another folder.</translation>
    </message>
    <message>
        <source>存档磁盘空间不足，未复制任何文件。请释放空间或选择其他存档文件夹。</source>
        <translation>Not enough space on the archive disk; nothing was copied. Free some space or choose another archive folder.</translation>
    </message>
    <message>
        <source>存档磁盘已满。未写完的文件已删除；请释放空间后再次导入。</source>
        <translation>The archive disk is full. The file being written was removed; free some space and import again.</translation>
    </message>
    <message>
        <source>部分文件未能导入（复制时被更改或无法读取），其余文件已校验。详情见下方。</source>
        <translation>Some files were not imported (changed while copied, or unreadable); the others are verified. Details below.</translation>
    </message>
    <message>
        <source>导入失败。详情见下方，也已写入日志。</source>
        <translation>The import failed. Details below; they are also in the log.</translation>
    </message>
    <message>
        <source>已复制：%1（%2）</source>
        <translation>Copied: %1 (%2)</translation>
    </message>
    <message>
        <source>已在存档中：%1</source>
        <translation>Already in the archive: %1</translation>
    </message>
    <message>
        <source>存档中有同名的其他文件，另名保存：%1</source>
        <translation>Kept beside another file of the same name: %1</translation>
    </message>
    <message>
        <source>受保护（事件、锁定）：%1</source>
        <translation>Protected (event, locked): %1</translation>
    </message>
    <message>
        <source>未能导入：%1</source>
        <translation>Not imported: %1</translation>
    </message>
    <message>
        <source>已从存储卡删除：%1</source>
        <translation>Deleted from the card: %1</translation>
    </message>
    <message>
        <source>未能从存储卡删除：%1</source>
        <translation>Could not be deleted from the card: %1</translation>
    </message>
    <message>
        <source>证据导出文件夹，未导入：%1</source>
        <translation>Evidence export folders, not imported: %1</translation>
    </message>
    <message>
        <source>存档中的副本已损坏，已另存并以存储卡上的副本替换：%1</source>
        <translation>Damaged copies in the archive, kept aside and replaced by the card's: %1</translation>
    </message>
    <message>
        <source>存档中丢失的文件，已重新复制：%1</source>
        <translation>Files the archive had lost, copied again: %1</translation>
    </message>
    <message>
        <source>曾被清理移出存档，留在存储卡上，未再复制：%1</source>
        <translation>Let go earlier by a prune, left on the card, not copied again: %1</translation>
    </message>
    <message>
        <source>其中照片：%1</source>
        <translation>Of them photos: %1</translation>
    </message>
    <message>
        <source>其中相机的其他文件：%1</source>
        <translation>Of them other files of the camera: %1</translation>
    </message>
    <message>
        <source>电脑留在存储卡上的文件，未导入：%1</source>
        <translation>Left on the card by a computer, not imported: %1</translation>
    </message>
    <message>
        <source>相机名称</source>
        <translation>Camera name</translation>
    </message>
    <message>
        <source>留空则用这张存储卡记住的名称或卷标</source>
        <translation>Empty: the name remembered for this card, or its label</translation>
    </message>
    <message>
        <source>存档中这台相机的文件夹名称。填写一次即可：这张存储卡以后会沿用它。</source>
        <translation>The name of this camera's folder in the archive. Give it once: this card keeps it from then on.</translation>
    </message>
    <message>
        <source>“%1”不能用作文件夹的名称，请换一个相机名称。</source>
        <translation>“%1” cannot name a folder: choose another camera name.</translation>
    </message>
    <message>
        <source>相机文件夹：%1</source>
        <translation>Camera folder: %1</translation>
    </message>
</context>
<context>
    <name>LuArchiveCheckDialog</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>检查存档</source>
        <translation>Check the archive</translation>
    </message>
    <message>
        <source>存档文件夹</source>
        <translation>Archive folder</translation>
    </message>
    <message>
        <source>逐个读取导入的文件，并与导入时校验的 SHA-256 比对。损坏或丢失的文件会在资料库中标出其行程。</source>
        <translation>Reads every imported file and compares it with the SHA-256 its import verified. A drive with a damaged or missing file is marked in the library.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在准备检查…</source>
        <translation>Preparing the check…</translation>
    </message>
    <message>
        <source>正在停止…</source>
        <translation>Stopping…</translation>
    </message>
    <message>
        <source>%1 / %2 个文件，%3 / %4</source>
        <translation>%1 / %2 files, %3 / %4</translation>
    </message>
    <message>
        <source>，%1 MB/s</source>
        <translation>, %1 MB/s</translation>
    </message>
    <message>
        <source>，剩余 %1</source>
        <translation>, %1 left</translation>
    </message>
    <message>
        <source>完好</source>
        <translation>intact</translation>
    </message>
    <message>
        <source>已损坏</source>
        <translation>damaged</translation>
    </message>
    <message>
        <source>丢失</source>
        <translation>missing</translation>
    </message>
    <message>
        <source>无法读取</source>
        <translation>unreadable</translation>
    </message>
    <message>
        <source>未经导入</source>
        <translation>not imported</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>检查完成：有文件与导入时校验的内容不符，见下方。损坏或丢失的文件已在资料库中标出其行程。</source>
        <translation>The check is done: some files are not as their import verified them; see below. The drives with a damaged or missing file are marked in the library.</translation>
    </message>
    <message numerus="yes">
        <source>检查完成：%n 个导入的文件都与导入时校验的内容一致。</source>
        <translation>
            <numerusform>The check is done: the %n imported file is as its import verified it.</numerusform>
            <numerusform>The check is done: all %n imported files are as their import verified them.</numerusform>
        </translation>
    </message>
    <message>
        <source>检查已停止。下次检查会从这里继续。</source>
        <translation>The check was stopped. The next check goes on from here.</translation>
    </message>
    <message>
        <source>找不到存档文件夹。请在设置中选择存档文件夹，或连接它所在的磁盘。</source>
        <translation>The archive folder cannot be found. Choose the archive folder in the settings, or connect its disk.</translation>
    </message>
    <message>
        <source>存档文件夹中没有导入记录，无从比对。这是存档文件夹吗？它所在的磁盘或网络共享已挂载吗？</source>
        <translation>The archive folder holds no record of an import: there is nothing to compare with. Is it the archive folder, and is its disk or network share mounted?</translation>
    </message>
    <message numerus="yes">
        <source>…另有 %n 个</source>
        <translation>
            <numerusform>…and %n more</numerusform>
            <numerusform>…and %n more</numerusform>
        </translation>
    </message>
    <message>
        <source>无法记住检查的进度：停止后下次将从头开始。</source>
        <translation>The check's progress cannot be remembered: stopped, the next check starts over.</translation>
    </message>
    <message>
        <source>继续检查</source>
        <translation>Go on with the check</translation>
    </message>
    <message>
        <source>再次检查</source>
        <translation>Check again</translation>
    </message>
    <message>
        <source>完好：%1</source>
        <translation>Intact: %1</translation>
    </message>
    <message>
        <source>已损坏：%1</source>
        <translation>Damaged: %1</translation>
    </message>
    <message>
        <source>丢失：%1</source>
        <translation>Missing: %1</translation>
    </message>
    <message>
        <source>无法读取：%1</source>
        <translation>Unreadable: %1</translation>
    </message>
    <message>
        <source>未经导入（无从比对）：%1</source>
        <translation>Not imported (nothing to compare with): %1</translation>
    </message>
    <message>
        <source>沿用上次停止的检查的结果：%1</source>
        <translation>As the stopped check found them: %1</translation>
    </message>
    <message>
        <source>尚未检查：%1</source>
        <translation>Not checked yet: %1</translation>
    </message>
    <message>
        <source>读取 %1，用时 %2</source>
        <translation>Read %1 in %2</translation>
    </message>
</context>
<context>
    <name>LuArchiveCheckActions</name>
    <message>
        <source>录像已损坏</source>
        <translation>Damaged recording</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>上次检查存档时发现这段录像已损坏，它的内容与导入时校验的不同：
%1
仍要播放吗？</source>
        <translation>The last check of the archive found this recording damaged: its bytes differ from those its import verified.
%1
Play it anyway?</translation>
    </message>
    <message>
        <source>上次检查存档时发现要导出的录像已损坏，它们的内容与导入时校验的不同：
%1
仍要导出吗？</source>
        <translation>The last check of the archive found recordings to export damaged: their bytes differ from those their import verified.
%1
Export them anyway?</translation>
    </message>
    <message>
        <source>仍要播放</source>
        <translation>Play anyway</translation>
    </message>
    <message>
        <source>仍要导出</source>
        <translation>Export anyway</translation>
    </message>
</context>
<context>
    <name>LuCardOfferBar</name>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>以后再说</source>
        <translation>Not now</translation>
    </message>
</context>
<context>
    <name>LuCardOffers</name>
    <message numerus="yes">
        <source>从 %1 导入 %n 个新录像？</source>
        <translation>
            <numerusform>Import %n new recording from %1?</numerusform>
            <numerusform>Import %n new recordings from %1?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>从 %1 导入 %n 个新文件？</source>
        <translation>
            <numerusform>Import %n new file from %1?</numerusform>
            <numerusform>Import %n new files from %1?</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 已全部在存档中。</source>
        <translation>%1 is already fully archived.</translation>
    </message>
    <message>
        <source>%1 上没有新文件：其余文件已在存档中，或曾被清理移出存档（仍留在卡上）。</source>
        <translation>Nothing new on %1: its other files are in the archive, or were let go by a prune earlier (they stay on the card).</translation>
    </message>
    <message>
        <source>正在导入 %1 中的新文件。</source>
        <translation>Importing the new files of %1.</translation>
    </message>
    <message>
        <source>另一项导入正在进行：等它结束后再点“导入”。</source>
        <translation>Another import is running: choose Import once it has ended.</translation>
    </message>
</context>
<context>
    <name>LuPruneActions</name>
    <message numerus="yes">
        <source>已按规则将 %n 个旧行程移到废纸篓（%1）。</source>
        <translation>
            <numerusform>By the rule, %n old drive went to the trash (%1).</numerusform>
            <numerusform>By the rule, %n old drives went to the trash (%1).</numerusform>
        </translation>
    </message>
    <message>
        <source>未能按规则让旧行程全部离开存档：%1</source>
        <translation>Not every old drive could be let go by the rule: %1</translation>
    </message>
</context>
<context>
    <name>LuArchiveRules</name>
    <message>
        <source>插入存储卡：</source>
        <translation>Card inserted:</translation>
    </message>
    <message>
        <source>旧行程：</source>
        <translation>Old drives:</translation>
    </message>
    <message>
        <source>询问是否导入</source>
        <translation>Ask before importing</translation>
    </message>
    <message>
        <source>直接导入</source>
        <translation>Import without asking</translation>
    </message>
    <message>
        <source>全部保留</source>
        <translation>Keep all</translation>
    </message>
    <message>
        <source>保留最近的天数</source>
        <translation>Keep the last days</translation>
    </message>
    <message>
        <source>存档大小上限</source>
        <translation>Keep the archive within</translation>
    </message>
    <message>
        <source> 天</source>
        <translation> days</translation>
    </message>
    <message>
        <source>超出规则的旧行程整段移到废纸篓，从最旧的开始；受保护、有事件或已导出为证据的行程永远保留。</source>
        <translation>Old drives beyond the rule go to the trash whole, oldest first; protected drives, drives with an event and drives exported as evidence always stay.</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在计算此规则现在会移走的行程…</source>
        <translation>Working out which drives this rule lets go now…</translation>
    </message>
    <message>
        <source>无法试算此规则：%1</source>
        <translation>This rule cannot be tried: %1</translation>
    </message>
    <message>
        <source>按此规则，现在没有行程要移走。</source>
        <translation>By this rule, no drive goes now.</translation>
    </message>
    <message numerus="yes">
        <source>按此规则，现在有 %n 个行程（%1）会移到废纸篓。</source>
        <translation>
            <numerusform>By this rule, %n drive (%1) goes to the trash now.</numerusform>
            <numerusform>By this rule, %n drives (%1) go to the trash now.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LuMapFile</name>
    <message>
        <source>不支持此地图文件的版本或压缩方式</source>
        <translation>This map file's version or compression is not supported</translation>
    </message>
    <message>
        <source>地图文件已损坏</source>
        <translation>The map file is damaged</translation>
    </message>
    <message>
        <source>不是地图文件（需要 PMTiles 或 MBTiles）</source>
        <translation>Not a map file (PMTiles or MBTiles needed)</translation>
    </message>
    <message>
        <source>文件是空的，没有地图</source>
        <translation>The file is empty: it holds no map</translation>
    </message>
    <message>
        <source>文件无法读取</source>
        <translation>The file cannot be read</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>The file does not exist</translation>
    </message>
</context>
<context>
    <name>LuMapSourcesDialog</name>
    <message>
        <source>选择地图文件</source>
        <translation>Choose map files</translation>
    </message>
    <message>
        <source>%1 — 未使用：%2</source>
        <translation>%1 — not used: %2</translation>
    </message>
    <message>
        <source>没有网络时，地图画在内置的世界地图和这些文件上。</source>
        <translation>Without the network, the map is drawn on the built-in world map and these files.</translation>
    </message>
    <message>
        <source>已看过的在线地图保留：</source>
        <translation>Keep online map tiles seen, up to:</translation>
    </message>
    <message>
        <source>从不使用网络加载地图</source>
        <translation>Never use the network for maps</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>添加…</source>
        <translation>Add…</translation>
    </message>
    <message>
        <source>地图文件（PMTiles 或 MBTiles），最详细的画在最上面：</source>
        <translation>Map files (PMTiles or MBTiles), the most detailed drawn on top:</translation>
    </message>
    <message>
        <source>离线地图</source>
        <translation>Offline map</translation>
    </message>
    <message>
        <source>地图文件 (*.pmtiles *.mbtiles);;所有文件 (*)</source>
        <translation>Map files (*.pmtiles *.mbtiles);;All files (*)</translation>
    </message>
</context>
<context>
    <name>LuShareOverlay</name>
    <message>
        <source>无轨迹</source>
        <translation>No track</translation>
    </message>
</context>
<context>
    <name>LuShareDialog</name>
    <message>
        <source>前路</source>
        <translation>Front</translation>
    </message>
    <message>
        <source>后路</source>
        <translation>Rear</translation>
    </message>
    <message>
        <source>车内</source>
        <translation>Interior</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>速度表</source>
        <translation>Speedometer</translation>
    </message>
    <message>
        <source>日期时间</source>
        <translation>Date and time</translation>
    </message>
    <message>
        <source>坐标</source>
        <translation>Coordinates</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Heading</translation>
    </message>
    <message>
        <source>G 值</source>
        <translation>G-force</translation>
    </message>
    <message>
        <source>路线图</source>
        <translation>Route map</translation>
    </message>
    <message>
        <source>分享视频</source>
        <translation>Share video</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>前路大画面，其他小窗</source>
        <translation>Front large, the others inset</translation>
    </message>
    <message>
        <source>并排</source>
        <translation>Side by side</translation>
    </message>
    <message>
        <source>原始尺寸</source>
        <translation>Original size</translation>
    </message>
    <message>
        <source>角落</source>
        <translation>Corner</translation>
    </message>
    <message>
        <source>底部横条</source>
        <translation>Bar along the bottom</translation>
    </message>
    <message>
        <source>布局文件…</source>
        <translation>Layout file…</translation>
    </message>
    <message>
        <source>静音（不含车内对话）</source>
        <translation>Mute (no cabin conversation)</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存为：</source>
        <translation>Save as:</translation>
    </message>
    <message>
        <source>画面：</source>
        <translation>Picture:</translation>
    </message>
    <message>
        <source>尺寸：</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>布局：</source>
        <translation>Layout:</translation>
    </message>
    <message>
        <source>无法读取布局文件：%1</source>
        <translation>The layout file cannot be used: %1</translation>
    </message>
    <message>
        <source>正在生成预览…</source>
        <translation>Making the preview…</translation>
    </message>
    <message>
        <source>无法预览：%1</source>
        <translation>No preview: %1</translation>
    </message>
    <message>
        <source>无法写入该文件夹：%1</source>
        <translation>This folder cannot be written to: %1</translation>
    </message>
    <message>
        <source>%1/%2 帧，%3 帧/秒，剩余 %4</source>
        <translation>%1/%2 frames, %3 fps, %4 left</translation>
    </message>
    <message>
        <source>已保存：%1</source>
        <translation>Saved: %1</translation>
    </message>
    <message>
        <source>已取消，未留下文件。</source>
        <translation>Cancelled; no file was left behind.</translation>
    </message>
    <message>
        <source>失败：%1</source>
        <translation>Failed: %1</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>模糊</source>
        <translation>Blur</translation>
    </message>
    <message>
        <source>马赛克</source>
        <translation>Pixelate</translation>
    </message>
    <message>
        <source>色块</source>
        <translation>Solid box</translation>
    </message>
    <message>
        <source>遮挡 %1 个区域：</source>
        <translation>Hide %1 regions:</translation>
    </message>
    <message>
        <source>视频已保存，但无法写入区域文件 %1：%2</source>
        <translation>The video was saved, but the region file %1 cannot be written: %2</translation>
    </message>
</context>
<context>
    <name>LuRedactionPanel</name>
    <message>
        <source>画框</source>
        <translation>Draw box</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>分割</source>
        <translation>Split</translation>
    </message>
    <message>
        <source>在此帧结束</source>
        <translation>End here</translation>
    </message>
    <message>
        <source>接受</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>拒绝</source>
        <translation>Reject</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>上一处待查</source>
        <translation>Previous to check</translation>
    </message>
    <message>
        <source>下一处待查</source>
        <translation>Next to check</translation>
    </message>
    <message>
        <source>预览遮挡</source>
        <translation>Preview hiding</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>跟踪</source>
        <translation>Follow</translation>
    </message>
    <message>
        <source>查找人脸和车牌</source>
        <translation>Find faces and plates</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>第 %1 帧</source>
        <translation>Frame %1</translation>
    </message>
    <message>
        <source>模型…</source>
        <translation>Models…</translation>
    </message>
    <message>
        <source>YuNet 人脸模型…</source>
        <translation>YuNet face model…</translation>
    </message>
    <message>
        <source>文字检测模型…</source>
        <translation>Text detection model…</translation>
    </message>
    <message>
        <source>不使用模型文件</source>
        <translation>No model files</translation>
    </message>
</context>
<context>
    <name>LuRedactionMode</name>
    <message>
        <source>正在跟踪…</source>
        <translation>Following…</translation>
    </message>
    <message>
        <source>正在查找人脸和车牌…</source>
        <translation>Finding faces and plates…</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>失败：%1</source>
        <translation>Failed: %1</translation>
    </message>
    <message>
        <source>已跟踪；%1 处需要检查</source>
        <translation>Followed; %1 to check</translation>
    </message>
    <message>
        <source>已跟踪</source>
        <translation>Followed</translation>
    </message>
    <message>
        <source>找到 %1 个建议区域：请逐个接受或拒绝</source>
        <translation>%1 suggested regions found: accept or reject each</translation>
    </message>
    <message>
        <source>所有文件</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>已采用模型文件：%1</source>
        <translation>Model file in use: %1</translation>
    </message>
    <message>
        <source>已拒绝模型文件 %1：它不是所需的模型（详情见日志）</source>
        <translation>Model file %1 refused: it is not the model needed (details in the log)</translation>
    </message>
</context>
</TS>
