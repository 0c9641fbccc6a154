<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="zh_CN">
<context>
    <name>RovixMainWidget</name>
    <message>
        <source>下一帧</source>
        <translation>次のフレーム</translation>
    </message>
    <message>
        <source>上一帧</source>
        <translation>前のフレーム</translation>
    </message>
    <message>
        <source>通道偏移…</source>
        <translation>チャンネルのずれ…</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;静音&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;ミュート&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>mov</source>
        <translation>mov</translation>
    </message>
    <message>
        <source>mp4</source>
        <translation>mp4</translation>
    </message>
    <message>
        <source>ts</source>
        <translation>ts</translation>
    </message>
    <message>
        <source>上一个</source>
        <translation>前へ</translation>
    </message>
    <message>
        <source>下一个</source>
        <translation>次へ</translation>
    </message>
    <message>
        <source>保持画面比例</source>
        <translation>アスペクト比を保持</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>全屏</source>
        <translation>全画面表示</translation>
    </message>
    <message>
        <source>全屏播放</source>
        <translation>全画面で再生</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>解像度</translation>
    </message>
    <message>
        <source>当前纬度</source>
        <translation>緯度</translation>
    </message>
    <message>
        <source>当前经度</source>
        <translation>経度</translation>
    </message>
    <message>
        <source>录像时长</source>
        <translation>録画時間</translation>
    </message>
    <message>
        <source>快放</source>
        <translation>早送り</translation>
    </message>
    <message>
        <source>快放(较快)</source>
        <translation>早送り（より速く）</translation>
    </message>
    <message>
        <source>快放(非常快)</source>
        <translation>早送り（最速）</translation>
    </message>
    <message>
        <source>慢放</source>
        <translation>スロー再生</translation>
    </message>
    <message>
        <source>慢放(较慢)</source>
        <translation>スロー再生（より遅く）</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>ファイルを開く</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>フォルダーを開く</translation>
    </message>
    <message>
        <source>抓拍图片</source>
        <translation>スナップショット</translation>
    </message>
    <message>
        <source>拍照</source>
        <translation>静止画を保存</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>お知らせ</translation>
    </message>
    <message>
        <source>播放/暂停</source>
        <translation>再生/一時停止</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>拡大</translation>
    </message>
    <message>
        <source>文件大小</source>
        <translation>ファイルサイズ</translation>
    </message>
    <message>
        <source>普通速度</source>
        <translation>標準速度</translation>
    </message>
    <message>
        <source>最大速度</source>
        <translation>最高速度</translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation>ファイルを追加</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>铺满屏幕</source>
        <translation>画面いっぱいに表示</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>ミュート</translation>
    </message>
    <message>
        <source>从头播放此行程</source>
        <translation>この走行を最初から再生</translation>
    </message>
    <message>
        <source>播放此文件</source>
        <translation>このファイルを再生</translation>
    </message>
    <message>
        <source>录像时钟…</source>
        <translation>レコーダーの時計…</translation>
    </message>
    <message>
        <source>行程</source>
        <translation>走行</translation>
    </message>
    <message>
        <source>所选录像</source>
        <translation>選択した録画</translation>
    </message>
    <message>
        <source>导出%1路线为 %2…</source>
        <translation>%1のルートを %2 で書き出す…</translation>
    </message>
    <message>
        <source>导出路线</source>
        <translation>ルートの書き出し</translation>
    </message>
    <message>
        <source>无法写入文件：%1</source>
        <translation>ファイルを書き込めません：%1</translation>
    </message>
    <message>
        <source>设置入点 (I)</source>
        <translation>イン点を設定 (I)</translation>
    </message>
    <message>
        <source>设置出点 (O)</source>
        <translation>アウト点を設定 (O)</translation>
    </message>
    <message>
        <source>清除标记</source>
        <translation>マークを消去</translation>
    </message>
    <message>
        <source>导出证据…</source>
        <translation>証拠を書き出す…</translation>
    </message>
    <message>
        <source>%1 – %2，时长 %3，%4 路，%5 段录像</source>
        <translation>%1 – %2、長さ %3、%4 チャンネル、%5 本の録画</translation>
    </message>
    <message>
        <source>画面排列 (P)</source>
        <translation>画面の配置 (P)</translation>
    </message>
    <message>
        <source>全部画面</source>
        <translation>すべての画面</translation>
    </message>
    <message>
        <source>两个画面并排</source>
        <translation>2画面を並べる</translation>
    </message>
    <message>
        <source>仅画面 1</source>
        <translation>画面 1 のみ</translation>
    </message>
    <message>
        <source>仅画面 2</source>
        <translation>画面 2 のみ</translation>
    </message>
    <message>
        <source>仅画面 3</source>
        <translation>画面 3 のみ</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>録画</translation>
    </message>
    <message>
        <source>所有文件</source>
        <translation>すべてのファイル</translation>
    </message>
    <message>
        <source>不存在</source>
        <translation>見つかりません</translation>
    </message>
    <message>
        <source>不是录像</source>
        <translation>録画ではありません</translation>
    </message>
    <message>
        <source>证据导出</source>
        <translation>証拠の書き出し</translation>
    </message>
    <message>
        <source>%1 个文件未加入：%2</source>
        <translation>%1 件のファイルを追加できませんでした：%2</translation>
    </message>
    <message>
        <source>无法启动视频播放组件 (libmpv)，录像无法播放。请重新安装本程序。详情：%1</source>
        <translation>動画再生コンポーネント (libmpv) を起動できないため、録画を再生できません。プログラムを再インストールしてください。詳細：%1</translation>
    </message>
    <message>
        <source>文件已不存在</source>
        <translation>ファイルがありません</translation>
    </message>
    <message>
        <source>不是视频文件</source>
        <translation>動画ファイルではありません</translation>
    </message>
    <message>
        <source>文件已损坏（录制时可能断电）</source>
        <translation>ファイルが破損しています（録画中の電源断の可能性）</translation>
    </message>
    <message>
        <source>无法读取文件</source>
        <translation>ファイルを読み取れません</translation>
    </message>
    <message>
        <source>播放器无法解码此文件</source>
        <translation>プレーヤーがデコードできません</translation>
    </message>
    <message>
        <source>已拍照，保存在 %1</source>
        <translation>スナップショットを %1 に保存しました</translation>
    </message>
    <message>
        <source>拍照失败：无法写入 %1（%2）</source>
        <translation>スナップショットに失敗しました：%1 に書き込めません（%2）</translation>
    </message>
    <message>
        <source>此行程没有标记范围：请用 I 和 O 设置入点和出点。</source>
        <translation>この行程には範囲がありません：I と O で開始点と終了点を設定してください。</translation>
    </message>
    <message>
        <source>出点必须在入点之后。</source>
        <translation>終了点は開始点より後にしてください。</translation>
    </message>
    <message>
        <source>标记的范围内没有录像。</source>
        <translation>指定範囲に録画がありません。</translation>
    </message>
    <message>
        <source>范围内有一段录像缺少主通道的文件。</source>
        <translation>範囲内の録画にメインチャンネルのファイルがありません。</translation>
    </message>
    <message>
        <source>此行程已不在列表中。</source>
        <translation>この行程はもう一覧にありません。</translation>
    </message>
    <message>
        <source>无法导出证据：%1</source>
        <translation>証拠をエクスポートできません：%1</translation>
    </message>
    <message>
        <source>地图页面无法加载，路线和位置暂不显示。详情见日志。</source>
        <translation>地図ページを読み込めません。ルートと位置は表示されません。詳細はログを参照してください。</translation>
    </message>
    <message>
        <source>拍照失败：无法创建文件夹 %1</source>
        <translation>スナップショットに失敗しました：フォルダー %1 を作成できません</translation>
    </message>
    <message>
        <source>无法播放 %1：%2</source>
        <translation>%1 を再生できません：%2</translation>
    </message>
    <message>
        <source>已跳过无法播放的 %1：%2</source>
        <translation>再生できない %1 をスキップしました：%2</translation>
    </message>
    <message>
        <source>打开文件…</source>
        <translation>ファイルを開く…</translation>
    </message>
    <message>
        <source>打开文件夹…</source>
        <translation>フォルダーを開く…</translation>
    </message>
    <message>
        <source>最近的文件夹</source>
        <translation>最近のフォルダー</translation>
    </message>
    <message>
        <source>资料库</source>
        <translation>ライブラリ</translation>
    </message>
    <message>
        <source>导入存储卡…</source>
        <translation>カードをインポート…</translation>
    </message>
    <message>
        <source>检查存档…</source>
        <translation>アーカイブを検査…</translation>
    </message>
    <message numerus="yes">
        <source>已跳过 %n 个无法播放的文件：%1</source>
        <translation>
            <numerusform>再生できないファイル %n 件をスキップしました：%1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>这 %n 个文件都无法播放。</source>
        <translation>
            <numerusform>この %n 件のファイルはどれも再生できません。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>连续 %n 个录像无法播放，已停止播放。</source>
        <translation>
            <numerusform>%n 件の録画が続けて再生できなかったため、再生を停止しました。</numerusform>
        </translation>
    </message>
    <message>
        <source>正在读取录像：%1 / %2</source>
        <translation>録画を読み込み中：%1 / %2</translation>
    </message>
    <message>
        <source>分享视频…</source>
        <translation>動画を共有…</translation>
    </message>
    <message>
        <source>无法分享视频：%1</source>
        <translation>動画を共有できません：%1</translation>
    </message>
    <message>
        <source>%1 – %2，时长 %3</source>
        <translation>%1 – %2、長さ %3</translation>
    </message>
    <message>
        <source>遮挡路人…</source>
        <translation>通行人を隠す…</translation>
    </message>
    <message>
        <source>无法遮挡路人：%1</source>
        <translation>通行人を隠せません：%1</translation>
    </message>
    <message>
        <source>无法读取所选范围的录像</source>
        <translation>マークした範囲の録画を読み込めません</translation>
    </message>
</context>
<context>
    <name>RovixMainWidget_mac</name>
</context>
<context>
    <name>HWAlertDialog</name>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>LuAppSettingDialog</name>
    <message>
        <source>地图文件…</source>
        <translation>地図ファイル…</translation>
    </message>
    <message>
        <source>离线地图：</source>
        <translation>オフライン地図：</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英語</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>OpenStreetMap</source>
        <translation>OpenStreetMap</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>ロシア語</translation>
    </message>
    <message>
        <source>地图选择：</source>
        <translation>地図：</translation>
    </message>
    <message>
        <source>抓拍路径</source>
        <translation>スナップショットの保存先</translation>
    </message>
    <message>
        <source>抓拍路径：</source>
        <translation>保存先：</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>参照</translation>
    </message>
    <message>
        <source>百度地图</source>
        <translation>Baidu マップ</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>中国語（簡体字）</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>システム設定</translation>
    </message>
    <message>
        <source>记录仪支持重力感应</source>
        <translation>Gセンサー搭載</translation>
    </message>
    <message>
        <source>记录仪没有重力感应</source>
        <translation>Gセンサー非搭載</translation>
    </message>
    <message>
        <source>语言设置：</source>
        <translation>言語：</translation>
    </message>
    <message>
        <source>谷歌地图</source>
        <translation>Google マップ</translation>
    </message>
    <message>
        <source>速度单位：</source>
        <translation>速度の単位：</translation>
    </message>
    <message>
        <source>重力感应：</source>
        <translation>Gセンサー：</translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation>ベトナム語</translation>
    </message>
    <message>
        <source>存档文件夹：</source>
        <translation>アーカイブ先：</translation>
    </message>
    <message>
        <source>更改…</source>
        <translation>変更…</translation>
    </message>
    <message>
        <source>存档文件夹</source>
        <translation>アーカイブフォルダー</translation>
    </message>
    <message>
        <source>资料库：</source>
        <translation>ライブラリ：</translation>
    </message>
    <message>
        <source>本机</source>
        <translation>このコンピューター</translation>
    </message>
    <message>
        <source>办公室服务器</source>
        <translation>事務所のサーバー</translation>
    </message>
    <message>
        <source>服务器的名称，例如 postgresql://主机/数据库 或 service=名称。密码放在 ~/.pgpass 中，不写在这里。</source>
        <translation>サーバーの名前（例：postgresql://ホスト/データベース または service=名前）。パスワードはここではなく ~/.pgpass に書きます。</translation>
    </message>
    <message>
        <source>这不是服务器的名称：请写 postgresql://主机/数据库 或 service=名称。</source>
        <translation>これはサーバーの名前ではありません。postgresql://ホスト/データベース または service=名前 と書いてください。</translation>
    </message>
    <message>
        <source>灰色的地图需要地图密钥，此版本没有</source>
        <translation>灰色の地図は地図キーが必要（このビルドにはなし）</translation>
    </message>
</context>
<context>
    <name>LuCoverWidget</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>还没有录像。

用打开按钮 (Ctrl+N) 添加录像文件，
用 Ctrl+Shift+N 打开整个文件夹（例如记录仪的存储卡），
或把文件、文件夹拖到窗口上。</source>
        <translation>まだ録画がありません。

開くボタン (Ctrl+N) で録画ファイルを追加するか、
Ctrl+Shift+N でフォルダー全体（ドライブレコーダーのカードなど）を開くか、
ファイルやフォルダーをウィンドウにドロップしてください。</translation>
    </message>
</context>
<context>
    <name>LuUpdateNotice</name>
    <message>
        <source>Need update application, pls contact productor</source>
        <translation>このバージョンは更新が必要です。販売元にお問い合わせください。</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>お知らせ</translation>
    </message>
</context>
<context>
    <name>LuChannelOffsetDialog</name>
    <message>
        <source>关闭</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>前路</source>
        <translation>フロント</translation>
    </message>
    <message>
        <source>后路</source>
        <translation>リア</translation>
    </message>
    <message>
        <source>车内</source>
        <translation>車内</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>チャンネル</translation>
    </message>
    <message>
        <source>通道偏移</source>
        <translation>チャンネルのずれ</translation>
    </message>
    <message>
        <source>正值使该通道的画面晚于其时间戳显示，单位为帧。</source>
        <translation>正の値では、このチャンネルの映像をタイムスタンプより遅れて表示します（フレーム単位）。</translation>
    </message>
    <message>
        <source>帧</source>
        <translation>フレーム</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>リセット</translation>
    </message>
</context>
<context>
    <name>HWDeviceTreeView</name>
    <message>
        <source>正在读取轨迹…</source>
        <translation>軌跡を読み込み中…</translation>
    </message>
    <message numerus="yes">
        <source>轨迹：%n 个点</source>
        <translation>
            <numerusform>軌跡：%n 点</numerusform>
        </translation>
    </message>
    <message>
        <source>，%1 – %2</source>
        <translation>、%1 – %2</translation>
    </message>
    <message>
        <source>没有轨迹</source>
        <translation>軌跡なし</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>ファイルがありません</translation>
    </message>
    <message>
        <source>不是视频文件</source>
        <translation>動画ファイルではありません</translation>
    </message>
    <message>
        <source>文件已损坏（录像不完整）</source>
        <translation>破損しています（録画が途中で切れています）</translation>
    </message>
    <message>
        <source>无法打开</source>
        <translation>開けません</translation>
    </message>
    <message>
        <source>无法读取：%1</source>
        <translation>読み込めません：%1</translation>
    </message>
</context>
<context>
    <name>HWPlayWidget</name>
    <message>
        <source>无法播放此文件</source>
        <translation>このファイルは再生できません</translation>
    </message>
</context>
<context>
    <name>LuTripListRows</name>
    <message numerus="yes">
        <source>%n 路</source>
        <translation>
            <numerusform>%n チャンネル</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 段录像</source>
        <translation>
            <numerusform>%n 本の録画</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 段录像无法读取</source>
        <translation>
            <numerusform>%n 件の録画を読み込めません</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>其中 %n 段无法读取</source>
        <translation>
            <numerusform>うち %n 件は読み込めません</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LuTripClockDialog</name>
    <message>
        <source>无</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>录像时钟</source>
        <translation>レコーダーの時計</translation>
    </message>
    <message>
        <source>摄像头</source>
        <translation>カメラ</translation>
    </message>
    <message>
        <source>记录仪时钟（文件名）</source>
        <translation>レコーダーの時計（ファイル名）</translation>
    </message>
    <message>
        <source>文件创建时间</source>
        <translation>ファイル作成日時</translation>
    </message>
    <message>
        <source>首个 GPS 定位 (UTC)</source>
        <translation>最初の GPS 測位 (UTC)</translation>
    </message>
    <message>
        <source>校正会加到该摄像头的所有时间上，例如夏令时切换后慢了一小时，或年份错误。</source>
        <translation>補正はこのカメラのすべての時刻に加算されます（夏時間の切り替え漏れによる 1 時間のずれや、年の誤りなど）。</translation>
    </message>
    <message>
        <source>天</source>
        <translation>日</translation>
    </message>
    <message>
        <source>时</source>
        <translation>時間</translation>
    </message>
    <message>
        <source>分</source>
        <translation>分</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>开始时间：%1</source>
        <translation>開始：%1</translation>
    </message>
</context>
<context>
    <name>LuDialogJob</name>
    <message>
        <source>关闭</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>正在取消…</source>
        <translation>キャンセル中…</translation>
    </message>
</context>
<context>
    <name>LuExportDialog</name>
    <message>
        <source>每一路视频，原样剪切（不重新编码）</source>
        <translation>各チャンネルの映像を録画のまま切り出す（再エンコードなし）</translation>
    </message>
    <message>
        <source>各路并排的一个视频（H.264，含时间、速度和位置）</source>
        <translation>全チャンネルを並べた 1 本の映像（H.264、時刻・速度・位置入り）</translation>
    </message>
    <message>
        <source>轨迹（GPX 和 CSV）</source>
        <translation>軌跡（GPX と CSV）</translation>
    </message>
    <message>
        <source>此范围内拍的照片</source>
        <translation>この範囲で撮ったスナップショット</translation>
    </message>
    <message>
        <source>此范围路线的地图图片</source>
        <translation>この範囲のルートの地図画像</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>書き出し</translation>
    </message>
    <message>
        <source>导出证据</source>
        <translation>証拠の書き出し</translation>
    </message>
    <message>
        <source>导出到</source>
        <translation>書き出し先</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>参照…</translation>
    </message>
    <message>
        <source>每个文件都附有 SHA-256 校验值（manifest.json），可用 dravelo-track verify 核对。</source>
        <translation>すべてのファイルに SHA-256 値（manifest.json）が付き、dravelo-track verify で確認できます。</translation>
    </message>
    <message>
        <source>请选择导出的文件夹。</source>
        <translation>書き出し先のフォルダーを選んでください。</translation>
    </message>
    <message>
        <source>正在导出…</source>
        <translation>書き出し中…</translation>
    </message>
    <message>
        <source>已导出到 %1</source>
        <translation>%1 に書き出しました</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>フォルダーを開く</translation>
    </message>
    <message>
        <source>“%1”是文件，不是文件夹。请选择其他位置。</source>
        <translation>「%1」はフォルダーではなくファイルです。別の場所を選んでください。</translation>
    </message>
    <message>
        <source>“%1”中已有文件。每次导出都需要一个新的或空的文件夹。</source>
        <translation>「%1」にはすでにファイルがあります。書き出しごとに新しいか空のフォルダーが必要です。</translation>
    </message>
    <message>
        <source>无法在“%1”中写入（只读或没有权限）。请选择其他文件夹。</source>
        <translation>「%1」に書き込めません（読み取り専用か権限がありません）。別のフォルダーを選んでください。</translation>
    </message>
    <message>
        <source>正在读取 %1</source>
        <translation>%1 を読み込み中</translation>
    </message>
    <message>
        <source>正在剪切前路视频</source>
        <translation>フロントの映像を切り出し中</translation>
    </message>
    <message>
        <source>正在剪切后路视频</source>
        <translation>リアの映像を切り出し中</translation>
    </message>
    <message>
        <source>正在剪切车内视频</source>
        <translation>車内の映像を切り出し中</translation>
    </message>
    <message>
        <source>正在剪切视频</source>
        <translation>映像を切り出し中</translation>
    </message>
    <message>
        <source>正在计算 %1 的校验值</source>
        <translation>%1 のチェックサムを計算中</translation>
    </message>
    <message>
        <source>正在计算原始录像的校验值</source>
        <translation>元の録画のチェックサムを計算中</translation>
    </message>
    <message>
        <source>正在写入 %1</source>
        <translation>%1 を書き込み中</translation>
    </message>
    <message>
        <source>正在复制 %1</source>
        <translation>%1 をコピー中</translation>
    </message>
    <message>
        <source>正在制作并排视频</source>
        <translation>並べた映像を作成中</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>キャンセルしました</translation>
    </message>
    <message>
        <source>无法按所选内容导出。请选择一个新的或空的文件夹，并检查标记的范围。</source>
        <translation>選んだ内容では書き出せません。新しいか空のフォルダーを選び、マークした範囲を確認してください。</translation>
    </message>
    <message>
        <source>找不到某个录像文件。请插回存储卡或恢复该文件后重试。</source>
        <translation>録画ファイルが見つかりません。メモリーカードを挿し直すかファイルを戻してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>某个录像无法读取。请检查存储卡后重试。</source>
        <translation>録画を読み込めません。メモリーカードを確認してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>无法写入导出的文件夹。请选择其他文件夹。</source>
        <translation>書き出し先のフォルダーに書き込めません。別のフォルダーを選んでください。</translation>
    </message>
    <message>
        <source>磁盘空间不足。请释放空间或选择其他文件夹。</source>
        <translation>ディスクの空きが足りません。空きを増やすか、別のフォルダーを選んでください。</translation>
    </message>
    <message>
        <source>此范围内没有可读取的录像。请标记其他范围。</source>
        <translation>この範囲に読み込める録画がありません。別の範囲をマークしてください。</translation>
    </message>
    <message>
        <source>导出失败。详情见下方，也已写入日志。</source>
        <translation>書き出しに失敗しました。詳細は下記とログにあります。</translation>
    </message>
    <message>
        <source>已跳过损坏的录像：%1 个（见 manifest.json）</source>
        <translation>破損した録画をスキップしました：%1 件（manifest.json に記載）</translation>
    </message>
    <message>
        <source>可分享的视频（叠加速度、时间、位置）</source>
        <translation>共有用の動画（速度・時刻・位置入り）</translation>
    </message>
</context>
<context>
    <name>LuTripPanel</name>
    <message>
        <source>急刹车 %1 %2/s</source>
        <translation>急ブレーキ %1 %2/s</translation>
    </message>
    <message>
        <source>急加速 +%1 %2/s</source>
        <translation>急加速 +%1 %2/s</translation>
    </message>
    <message>
        <source>碰撞 %1 g</source>
        <translation>衝撃 %1 g</translation>
    </message>
    <message>
        <source>路线：已读取 %1/%2 段录像</source>
        <translation>ルート：%2 本中 %1 本を読み込み済み</translation>
    </message>
    <message numerus="yes">
        <source>路线：%n 段录像</source>
        <translation>
            <numerusform>ルート：%n 本の録画</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LuShortcutOverlay</name>
    <message>
        <source>快捷键</source>
        <translation>キーボードショートカット</translation>
    </message>
    <message>
        <source>播放/暂停</source>
        <translation>再生 / 一時停止</translation>
    </message>
    <message>
        <source>上一个/下一个录像</source>
        <translation>前 / 次の録画</translation>
    </message>
    <message>
        <source>后退/前进 5 秒</source>
        <translation>5 秒戻る / 進む</translation>
    </message>
    <message>
        <source>后退/前进 60 秒</source>
        <translation>60 秒戻る / 進む</translation>
    </message>
    <message>
        <source>行程的开头/结尾</source>
        <translation>トリップの先頭 / 末尾</translation>
    </message>
    <message>
        <source>下一帧/上一帧</source>
        <translation>1 コマ進む / 戻る</translation>
    </message>
    <message>
        <source>放大/缩小画面</source>
        <translation>拡大 / 縮小</translation>
    </message>
    <message>
        <source>静音开/关</source>
        <translation>ミュート オン / オフ</translation>
    </message>
    <message>
        <source>音量减小/增大</source>
        <translation>音量を下げる / 上げる</translation>
    </message>
    <message>
        <source>全屏开/关</source>
        <translation>全画面 オン / オフ</translation>
    </message>
    <message>
        <source>退出全屏</source>
        <translation>全画面を終了</translation>
    </message>
    <message>
        <source>下一个画面布局</source>
        <translation>次の画面配置</translation>
    </message>
    <message>
        <source>导出的入点/出点</source>
        <translation>書き出しの開始 / 終了マーク</translation>
    </message>
    <message>
        <source>快捷键一览</source>
        <translation>このキー一覧</translation>
    </message>
    <message>
        <source>打开录像文件</source>
        <translation>録画ファイルを開く</translation>
    </message>
    <message>
        <source>打开文件夹（如存储卡）</source>
        <translation>フォルダーを開く（カメラのカードなど）</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>遮挡路人（标记的范围）</source>
        <translation>通行人を隠す（マークした範囲）</translation>
    </message>
</context>
<context>
    <name>LuUnitTexts</name>
    <message>
        <source>英里/小时</source>
        <translation>mph</translation>
    </message>
    <message>
        <source>公里/小时</source>
        <translation>km/h</translation>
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
        <translation>北</translation>
    </message>
    <message>
        <source>东北</source>
        <translation>北東</translation>
    </message>
    <message>
        <source>东</source>
        <translation>東</translation>
    </message>
    <message>
        <source>东南</source>
        <translation>南東</translation>
    </message>
    <message>
        <source>南</source>
        <translation>南</translation>
    </message>
    <message>
        <source>西南</source>
        <translation>南西</translation>
    </message>
    <message>
        <source>西</source>
        <translation>西</translation>
    </message>
    <message>
        <source>西北</source>
        <translation>北西</translation>
    </message>
    <message>
        <source>+%1 秒</source>
        <translation>+%1 秒</translation>
    </message>
</context>
<context>
    <name>LuDashboardState</name>
    <message>
        <source>最大速度（本录像）</source>
        <translation>最高速度（この録画）</translation>
    </message>
</context>
<context>
    <name>LuLibraryView</name>
    <message>
        <source>%1 英里</source>
        <translation>%1 マイル</translation>
    </message>
    <message>
        <source>%1 公里</source>
        <translation>%1 km</translation>
    </message>
    <message>
        <source>无日期</source>
        <translation>日付なし</translation>
    </message>
    <message numerus="yes">
        <source>%n 个事件</source>
        <translation>
            <numerusform>%n 件のイベント</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 · 受保护</source>
        <translation>%1 · 保護済み</translation>
    </message>
    <message numerus="yes">
        <source>%n 次行程</source>
        <translation>
            <numerusform>%n 件の走行</numerusform>
        </translation>
    </message>
    <message>
        <source>没有符合条件的行程。</source>
        <translation>条件に合う走行はありません。</translation>
    </message>
    <message>
        <source>没有行程经过此处。</source>
        <translation>ここを通った走行はありません。</translation>
    </message>
    <message numerus="yes">
        <source>%n 次行程经过此处</source>
        <translation>
            <numerusform>%n 件の走行がここを通りました</numerusform>
        </translation>
    </message>
    <message>
        <source>正在整理资料库：%1 / %2</source>
        <translation>ライブラリを更新中: %1 / %2</translation>
    </message>
    <message>
        <source>正在整理资料库…</source>
        <translation>ライブラリを更新中…</translation>
    </message>
    <message>
        <source>尚未设置存档文件夹。请在设置中选择，或先导入存储卡。</source>
        <translation>アーカイブフォルダがまだありません。設定で選ぶか、先にカードを取り込んでください。</translation>
    </message>
    <message>
        <source>存档文件夹 %1 中没有资料库的任何录像（文件夹是空的，或磁盘、网络共享未挂载？）。资料库保持原样。</source>
        <translation>アーカイブフォルダ %1 にライブラリの録画が一つもありません（フォルダが空か、ディスクやネットワーク共有がマウントされていない？）。ライブラリはそのままです。</translation>
    </message>
    <message>
        <source>最早</source>
        <translation>最初から</translation>
    </message>
    <message>
        <source>最近</source>
        <translation>最新まで</translation>
    </message>
    <message>
        <source>从此日期起（行车记录仪的日期）</source>
        <translation>この日付から（カメラの日付）</translation>
    </message>
    <message>
        <source>到此日期止（行车记录仪的日期）</source>
        <translation>この日付まで（カメラの日付）</translation>
    </message>
    <message>
        <source>所有相机</source>
        <translation>すべてのカメラ</translation>
    </message>
    <message>
        <source>所有行程</source>
        <translation>すべての走行</translation>
    </message>
    <message>
        <source>有急刹车</source>
        <translation>急ブレーキあり</translation>
    </message>
    <message>
        <source>有急加速</source>
        <translation>急加速あり</translation>
    </message>
    <message>
        <source>有碰撞</source>
        <translation>衝撃あり</translation>
    </message>
    <message>
        <source>仅受保护的</source>
        <translation>保護済みのみ</translation>
    </message>
    <message>
        <source>从存档重建资料库</source>
        <translation>アーカイブからライブラリを再構築</translation>
    </message>
    <message>
        <source>返回全部行程</source>
        <translation>すべての走行に戻る</translation>
    </message>
    <message>
        <source>显示 %1 次行程，共 %2 次经过此处</source>
        <translation>ここを通った %2 件の走行のうち %1 件を表示</translation>
    </message>
    <message>
        <source>显示更多</source>
        <translation>さらに表示</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>時刻</translation>
    </message>
    <message>
        <source>时长</source>
        <translation>長さ</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>距離</translation>
    </message>
    <message>
        <source>事件</source>
        <translation>イベント</translation>
    </message>
    <message>
        <source>相机</source>
        <translation>カメラ</translation>
    </message>
    <message>
        <source>办公室的资料库已离线：%1 正在重试…</source>
        <translation>事務所のライブラリはオフラインです：%1 再接続を試みています…</translation>
    </message>
    <message>
        <source>此账户只能查看办公室的资料库；导入需要导入员的账户。</source>
        <translation>このアカウントは事務所のライブラリを閲覧することしかできません。取り込みには取り込み担当者のアカウントが必要です。</translation>
    </message>
    <message>
        <source>此资料库文件是只读的：只能查看，不能导入或整理。</source>
        <translation>このライブラリファイルは読み取り専用です。閲覧はできますが、取り込みや更新はできません。</translation>
    </message>
    <message>
        <source>相机（%1）</source>
        <translation>カメラ（%1）</translation>
    </message>
    <message>
        <source>相机（%1，文件名无时间）</source>
        <translation>カメラ（%1、時刻のないファイル名）</translation>
    </message>
    <message>
        <source>相机（文件名无时间）</source>
        <translation>カメラ（時刻のないファイル名）</translation>
    </message>
    <message numerus="yes">
        <source>%n 张照片</source>
        <translation>
            <numerusform>%n 枚の写真</numerusform>
        </translation>
    </message>
    <message>
        <source>%1：丢失</source>
        <translation>%1：欠落</translation>
    </message>
    <message>
        <source>%1：已损坏</source>
        <translation>%1：破損</translation>
    </message>
    <message>
        <source>%1 · 有文件损坏或丢失</source>
        <translation>%1 · 破損または欠落したファイルあり</translation>
    </message>
    <message>
        <source>上次检查存档时发现：</source>
        <translation>前回のアーカイブ検査で見つかったもの：</translation>
    </message>
    <message>
        <source>重命名相机文件夹…</source>
        <translation>カメラフォルダーの名前を変更…</translation>
    </message>
</context>
<context>
    <name>LuLibraryMode</name>
    <message>
        <source>资料库显示在左侧的大区域中。双击行程即可播放；播放时资料库回到这里。</source>
        <translation>ライブラリは左側の大きな領域に表示されています。走行をダブルクリックすると再生します。再生中はライブラリがここに戻ります。</translation>
    </message>
</context>
<context>
    <name>LuLibraryActions</name>
    <message>
        <source>这次行程的文件已不在存档中。</source>
        <translation>この走行のファイルはもうアーカイブにありません。</translation>
    </message>
    <message>
        <source>重命名相机文件夹</source>
        <translation>カメラフォルダーの名前を変更</translation>
    </message>
    <message>
        <source>“%1”的新名称：</source>
        <translation>「%1」の新しい名前：</translation>
    </message>
    <message>
        <source>相机文件夹“%1”没有重命名。</source>
        <translation>カメラフォルダー「%1」の名前は変更されませんでした。</translation>
    </message>
</context>
<context>
    <name>LuImportDialog</name>
    <message>
        <source>刷新</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>更改…</source>
        <translation>変更…</translation>
    </message>
    <message>
        <source>从存储卡删除已在存档中校验的文件</source>
        <translation>アーカイブで検証済みのファイルをカードから削除する</translation>
    </message>
    <message>
        <source>开始导入</source>
        <translation>インポート開始</translation>
    </message>
    <message>
        <source>导入存储卡</source>
        <translation>カードをインポート</translation>
    </message>
    <message>
        <source>来源</source>
        <translation>取り込み元</translation>
    </message>
    <message>
        <source>没有找到插入的存储卡。请插入存储卡后点“刷新”，或选择一个文件夹。</source>
        <translation>カードが見つかりません。カードを挿入して「更新」をクリックするか、フォルダーを選択してください。</translation>
    </message>
    <message>
        <source>存档文件夹</source>
        <translation>アーカイブフォルダー</translation>
    </message>
    <message>
        <source>每个文件都以临时名称写入，从磁盘读回并用 SHA-256 与来源核对后才会保留；再次导入同一张卡只复制尚未导入的文件。</source>
        <translation>各ファイルは一時的な名前で書き込まれ、ディスクから読み戻して SHA-256 で元と照合してから保存されます。同じカードを再度インポートすると、まだ取り込まれていないファイルだけがコピーされます。</translation>
    </message>
    <message>
        <source>%1（%2）— %3</source>
        <translation>%1（%2）— %3</translation>
    </message>
    <message>
        <source>选择文件夹…</source>
        <translation>フォルダーを選択…</translation>
    </message>
    <message>
        <source>选择要导入的文件夹</source>
        <translation>インポートするフォルダーを選択</translation>
    </message>
    <message>
        <source>存档磁盘可用空间：%1</source>
        <translation>アーカイブのディスクの空き容量：%1</translation>
    </message>
    <message>
        <source>存档磁盘可用空间：未知</source>
        <translation>アーカイブのディスクの空き容量：不明</translation>
    </message>
    <message>
        <source>正在准备导入…</source>
        <translation>インポートを準備しています…</translation>
    </message>
    <message>
        <source>%1 / %2 个文件，%3 / %4</source>
        <translation>%1 / %2 ファイル、%3 / %4</translation>
    </message>
    <message>
        <source>，%1 MB/s</source>
        <translation>、%1 MB/s</translation>
    </message>
    <message>
        <source>，剩余 %1</source>
        <translation>、残り %1</translation>
    </message>
    <message>
        <source>导入完成：每个文件都已在存档中校验。</source>
        <translation>インポート完了：すべてのファイルをアーカイブで検証しました。</translation>
    </message>
    <message>
        <source>导入完成：其余文件都已在存档中校验；曾被清理移出存档的文件仍留在存储卡上。</source>
        <translation>インポート完了：ほかのファイルはアーカイブで検証しました。以前に整理でアーカイブから外したファイルはカードに残っています。</translation>
    </message>
    <message>
        <source>导入已取消。已校验的文件留在存档中，下次导入会复制其余文件。</source>
        <translation>インポートをキャンセルしました。検証済みのファイルはアーカイブに残り、次回のインポートで残りがコピーされます。</translation>
    </message>
    <message>
        <source>无法按所选内容导入。请检查来源和存档文件夹。</source>
        <translation>この選択ではインポートできません。取り込み元とアーカイブフォルダーを確認してください。</translation>
    </message>
    <message>
        <source>找不到来源。请插入存储卡后点“刷新”，或选择其他文件夹。</source>
        <translation>取り込み元が見つかりません。カードを挿入して「更新」をクリックするか、別のフォルダーを選択してください。</translation>
    </message>
    <message>
        <source>来源在导入时消失了（存储卡被拔出？）。已校验的文件留在存档中；插回存储卡后再次导入即可复制其余文件。</source>
        <translation>インポート中に取り込み元が見つからなくなりました（カードが抜かれましたか？）。検証済みのファイルはアーカイブに残ります。カードを戻して再度インポートすると残りがコピーされます。</translation>
    </message>
    <message>
        <source>无法写入存档文件夹。请选择其他文件夹。</source>
        <translation>アーカイブフォルダーに書き込めません。別のフォルダーを選択してください。</translation>
    </message>
    <message>
        <source>存档磁盘空间不足，未复制任何文件。请释放空间或选择其他存档文件夹。</source>
        <translation>アーカイブのディスクの空き容量が足りないため、何もコピーしていません。空き容量を増やすか、別のアーカイブフォルダーを選択してください。</translation>
    </message>
    <message>
        <source>存档磁盘已满。未写完的文件已删除；请释放空间后再次导入。</source>
        <translation>アーカイブのディスクがいっぱいです。書き込み途中のファイルは削除しました。空き容量を増やしてから再度インポートしてください。</translation>
    </message>
    <message>
        <source>部分文件未能导入（复制时被更改或无法读取），其余文件已校验。详情见下方。</source>
        <translation>一部のファイルをインポートできませんでした（コピー中に変更された、または読み取れない）。その他のファイルは検証済みです。詳細は下をご覧ください。</translation>
    </message>
    <message>
        <source>导入失败。详情见下方，也已写入日志。</source>
        <translation>インポートに失敗しました。詳細は下にあり、ログにも記録されています。</translation>
    </message>
    <message>
        <source>已复制：%1（%2）</source>
        <translation>コピー：%1（%2）</translation>
    </message>
    <message>
        <source>已在存档中：%1</source>
        <translation>アーカイブに既存：%1</translation>
    </message>
    <message>
        <source>存档中有同名的其他文件，另名保存：%1</source>
        <translation>同名の別ファイルがあるため別名で保存：%1</translation>
    </message>
    <message>
        <source>受保护（事件、锁定）：%1</source>
        <translation>保護（イベント、ロック）：%1</translation>
    </message>
    <message>
        <source>未能导入：%1</source>
        <translation>インポートできなかった：%1</translation>
    </message>
    <message>
        <source>已从存储卡删除：%1</source>
        <translation>カードから削除：%1</translation>
    </message>
    <message>
        <source>未能从存储卡删除：%1</source>
        <translation>カードから削除できなかった：%1</translation>
    </message>
    <message>
        <source>证据导出文件夹，未导入：%1</source>
        <translation>証拠の書き出しフォルダ（取り込まず）：%1</translation>
    </message>
    <message>
        <source>存档中的副本已损坏，已另存并以存储卡上的副本替换：%1</source>
        <translation>アーカイブ内の破損したコピー（別名で保存し、カードのコピーで置き換え）：%1</translation>
    </message>
    <message>
        <source>存档中丢失的文件，已重新复制：%1</source>
        <translation>アーカイブから失われていたファイル（再コピー）：%1</translation>
    </message>
    <message>
        <source>曾被清理移出存档，留在存储卡上，未再复制：%1</source>
        <translation>以前に整理でアーカイブから外したため、カードに残し再コピーしなかったもの：%1</translation>
    </message>
    <message>
        <source>其中照片：%1</source>
        <translation>うち写真：%1</translation>
    </message>
    <message>
        <source>其中相机的其他文件：%1</source>
        <translation>うちカメラのその他のファイル：%1</translation>
    </message>
    <message>
        <source>电脑留在存储卡上的文件，未导入：%1</source>
        <translation>コンピューターがカードに残したファイル（取り込みなし）：%1</translation>
    </message>
    <message>
        <source>相机名称</source>
        <translation>カメラ名</translation>
    </message>
    <message>
        <source>留空则用这张存储卡记住的名称或卷标</source>
        <translation>空欄：このカードに記憶された名前、またはボリュームラベル</translation>
    </message>
    <message>
        <source>存档中这台相机的文件夹名称。填写一次即可：这张存储卡以后会沿用它。</source>
        <translation>アーカイブ内のこのカメラのフォルダー名。一度入力すれば、このカードは以後その名前を使います。</translation>
    </message>
    <message>
        <source>“%1”不能用作文件夹的名称，请换一个相机名称。</source>
        <translation>「%1」はフォルダー名に使えません。別のカメラ名を入力してください。</translation>
    </message>
    <message>
        <source>相机文件夹：%1</source>
        <translation>カメラフォルダー：%1</translation>
    </message>
</context>
<context>
    <name>LuArchiveCheckDialog</name>
    <message>
        <source>关闭</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>检查存档</source>
        <translation>アーカイブの検査</translation>
    </message>
    <message>
        <source>存档文件夹</source>
        <translation>アーカイブフォルダー</translation>
    </message>
    <message>
        <source>逐个读取导入的文件，并与导入时校验的 SHA-256 比对。损坏或丢失的文件会在资料库中标出其行程。</source>
        <translation>取り込んだファイルを一つずつ読み、取り込み時に検証した SHA-256 と照合します。破損または欠落したファイルのあるドライブはライブラリで示されます。</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>正在准备检查…</source>
        <translation>検査を準備しています…</translation>
    </message>
    <message>
        <source>正在停止…</source>
        <translation>停止しています…</translation>
    </message>
    <message>
        <source>%1 / %2 个文件，%3 / %4</source>
        <translation>%1 / %2 ファイル、%3 / %4</translation>
    </message>
    <message>
        <source>，%1 MB/s</source>
        <translation>、%1 MB/s</translation>
    </message>
    <message>
        <source>，剩余 %1</source>
        <translation>、残り %1</translation>
    </message>
    <message>
        <source>完好</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>已损坏</source>
        <translation>破損</translation>
    </message>
    <message>
        <source>丢失</source>
        <translation>欠落</translation>
    </message>
    <message>
        <source>无法读取</source>
        <translation>読み取り不可</translation>
    </message>
    <message>
        <source>未经导入</source>
        <translation>未取り込み</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>检查完成：有文件与导入时校验的内容不符，见下方。损坏或丢失的文件已在资料库中标出其行程。</source>
        <translation>検査が完了しました：取り込み時に検証した内容と異なるファイルがあります（下記参照）。破損または欠落したファイルのあるドライブはライブラリで示されます。</translation>
    </message>
    <message numerus="yes">
        <source>检查完成：%n 个导入的文件都与导入时校验的内容一致。</source>
        <translation>
            <numerusform>検査が完了しました：取り込んだ %n 個のファイルはすべて取り込み時に検証した内容と一致しています。</numerusform>
        </translation>
    </message>
    <message>
        <source>检查已停止。下次检查会从这里继续。</source>
        <translation>検査を停止しました。次回の検査はここから続行します。</translation>
    </message>
    <message>
        <source>找不到存档文件夹。请在设置中选择存档文件夹，或连接它所在的磁盘。</source>
        <translation>アーカイブフォルダーが見つかりません。設定でアーカイブフォルダーを選ぶか、そのディスクを接続してください。</translation>
    </message>
    <message>
        <source>存档文件夹中没有导入记录，无从比对。这是存档文件夹吗？它所在的磁盘或网络共享已挂载吗？</source>
        <translation>アーカイブフォルダーに取り込みの記録がないため、照合できません。アーカイブフォルダーで間違いありませんか？ディスクまたはネットワーク共有はマウントされていますか？</translation>
    </message>
    <message numerus="yes">
        <source>…另有 %n 个</source>
        <translation>
            <numerusform>…ほか %n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>无法记住检查的进度：停止后下次将从头开始。</source>
        <translation>検査の進行状況を記録できません：停止すると次回は最初からやり直します。</translation>
    </message>
    <message>
        <source>继续检查</source>
        <translation>検査を続行</translation>
    </message>
    <message>
        <source>再次检查</source>
        <translation>もう一度検査</translation>
    </message>
    <message>
        <source>完好：%1</source>
        <translation>正常：%1</translation>
    </message>
    <message>
        <source>已损坏：%1</source>
        <translation>破損：%1</translation>
    </message>
    <message>
        <source>丢失：%1</source>
        <translation>欠落：%1</translation>
    </message>
    <message>
        <source>无法读取：%1</source>
        <translation>読み取り不可：%1</translation>
    </message>
    <message>
        <source>未经导入（无从比对）：%1</source>
        <translation>未取り込み（照合不可）：%1</translation>
    </message>
    <message>
        <source>沿用上次停止的检查的结果：%1</source>
        <translation>停止した検査の結果を使用：%1</translation>
    </message>
    <message>
        <source>尚未检查：%1</source>
        <translation>未検査：%1</translation>
    </message>
    <message>
        <source>读取 %1，用时 %2</source>
        <translation>%1 を %2 で読み取り</translation>
    </message>
</context>
<context>
    <name>LuArchiveCheckActions</name>
    <message>
        <source>录像已损坏</source>
        <translation>録画が破損しています</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>上次检查存档时发现这段录像已损坏，它的内容与导入时校验的不同：
%1
仍要播放吗？</source>
        <translation>前回のアーカイブ検査で、この録画が破損していることがわかりました（取り込み時に検証した内容と異なります）：
%1
それでも再生しますか？</translation>
    </message>
    <message>
        <source>上次检查存档时发现要导出的录像已损坏，它们的内容与导入时校验的不同：
%1
仍要导出吗？</source>
        <translation>前回のアーカイブ検査で、書き出す録画が破損していることがわかりました（取り込み時に検証した内容と異なります）：
%1
それでも書き出しますか？</translation>
    </message>
    <message>
        <source>仍要播放</source>
        <translation>それでも再生</translation>
    </message>
    <message>
        <source>仍要导出</source>
        <translation>それでも書き出す</translation>
    </message>
</context>
<context>
    <name>LuCardOfferBar</name>
    <message>
        <source>导入</source>
        <translation>インポート</translation>
    </message>
    <message>
        <source>以后再说</source>
        <translation>後で</translation>
    </message>
</context>
<context>
    <name>LuCardOffers</name>
    <message numerus="yes">
        <source>从 %1 导入 %n 个新录像？</source>
        <translation>
            <numerusform>%1 から新しい録画 %n 件をインポートしますか？</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>从 %1 导入 %n 个新文件？</source>
        <translation>
            <numerusform>%1 から新しいファイル %n 件をインポートしますか？</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 已全部在存档中。</source>
        <translation>%1 はすべてアーカイブ済みです。</translation>
    </message>
    <message>
        <source>%1 上没有新文件：其余文件已在存档中，或曾被清理移出存档（仍留在卡上）。</source>
        <translation>%1 に新しいファイルはありません：ほかのファイルはアーカイブ済みか、以前に整理でアーカイブから外したものです（カードに残っています）。</translation>
    </message>
    <message>
        <source>正在导入 %1 中的新文件。</source>
        <translation>%1 の新しいファイルをインポートしています。</translation>
    </message>
    <message>
        <source>另一项导入正在进行：等它结束后再点“导入”。</source>
        <translation>別のインポートが実行中です。終わってから「インポート」を押してください。</translation>
    </message>
</context>
<context>
    <name>LuPruneActions</name>
    <message numerus="yes">
        <source>已按规则将 %n 个旧行程移到废纸篓（%1）。</source>
        <translation>
            <numerusform>ルールにより古い走行 %n 件をごみ箱に移動しました（%1）。</numerusform>
        </translation>
    </message>
    <message>
        <source>未能按规则让旧行程全部离开存档：%1</source>
        <translation>ルールにより古い走行をすべて削除することはできませんでした：%1</translation>
    </message>
</context>
<context>
    <name>LuArchiveRules</name>
    <message>
        <source>插入存储卡：</source>
        <translation>カード挿入時：</translation>
    </message>
    <message>
        <source>旧行程：</source>
        <translation>古い走行：</translation>
    </message>
    <message>
        <source>询问是否导入</source>
        <translation>インポート前に確認</translation>
    </message>
    <message>
        <source>直接导入</source>
        <translation>確認せずにインポート</translation>
    </message>
    <message>
        <source>全部保留</source>
        <translation>すべて保持</translation>
    </message>
    <message>
        <source>保留最近的天数</source>
        <translation>最近の日数だけ保持</translation>
    </message>
    <message>
        <source>存档大小上限</source>
        <translation>アーカイブの上限サイズ</translation>
    </message>
    <message>
        <source> 天</source>
        <translation> 日</translation>
    </message>
    <message>
        <source>超出规则的旧行程整段移到废纸篓，从最旧的开始；受保护、有事件或已导出为证据的行程永远保留。</source>
        <translation>ルールを超えた古い走行は、古いものから走行ごとごみ箱に移動します。保護された走行、イベントのある走行、証拠として書き出した走行は常に残ります。</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>正在计算此规则现在会移走的行程…</source>
        <translation>このルールで今移動される走行を計算しています…</translation>
    </message>
    <message>
        <source>无法试算此规则：%1</source>
        <translation>このルールを試算できません：%1</translation>
    </message>
    <message>
        <source>按此规则，现在没有行程要移走。</source>
        <translation>このルールでは、今移動する走行はありません。</translation>
    </message>
    <message numerus="yes">
        <source>按此规则，现在有 %n 个行程（%1）会移到废纸篓。</source>
        <translation>
            <numerusform>このルールでは、走行 %n 件（%1）が今ごみ箱に移動します。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LuMapFile</name>
    <message>
        <source>不支持此地图文件的版本或压缩方式</source>
        <translation>この地図ファイルの版または圧縮方式には対応していません</translation>
    </message>
    <message>
        <source>地图文件已损坏</source>
        <translation>地図ファイルが壊れています</translation>
    </message>
    <message>
        <source>不是地图文件（需要 PMTiles 或 MBTiles）</source>
        <translation>地図ファイルではありません（PMTiles か MBTiles が必要です）</translation>
    </message>
    <message>
        <source>文件是空的，没有地图</source>
        <translation>ファイルが空で、地図がありません</translation>
    </message>
    <message>
        <source>文件无法读取</source>
        <translation>ファイルを読み込めません</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>ファイルがありません</translation>
    </message>
</context>
<context>
    <name>LuMapSourcesDialog</name>
    <message>
        <source>选择地图文件</source>
        <translation>地図ファイルを選択</translation>
    </message>
    <message>
        <source>%1 — 未使用：%2</source>
        <translation>%1 — 未使用：%2</translation>
    </message>
    <message>
        <source>没有网络时，地图画在内置的世界地图和这些文件上。</source>
        <translation>ネットワークがないときは、内蔵の世界地図とこれらのファイルで地図を表示します。</translation>
    </message>
    <message>
        <source>已看过的在线地图保留：</source>
        <translation>表示したオンライン地図の保存上限：</translation>
    </message>
    <message>
        <source>从不使用网络加载地图</source>
        <translation>地図にネットワークを使わない</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>添加…</source>
        <translation>追加…</translation>
    </message>
    <message>
        <source>地图文件（PMTiles 或 MBTiles），最详细的画在最上面：</source>
        <translation>地図ファイル（PMTiles または MBTiles）、最も詳しいものを一番上に表示：</translation>
    </message>
    <message>
        <source>离线地图</source>
        <translation>オフライン地図</translation>
    </message>
    <message>
        <source>地图文件 (*.pmtiles *.mbtiles);;所有文件 (*)</source>
        <translation>地図ファイル (*.pmtiles *.mbtiles);;すべてのファイル (*)</translation>
    </message>
</context>
<context>
    <name>LuShareOverlay</name>
    <message>
        <source>无轨迹</source>
        <translation>軌跡なし</translation>
    </message>
</context>
<context>
    <name>LuShareDialog</name>
    <message>
        <source>前路</source>
        <translation>前方</translation>
    </message>
    <message>
        <source>后路</source>
        <translation>後方</translation>
    </message>
    <message>
        <source>车内</source>
        <translation>車内</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>速度表</source>
        <translation>速度計</translation>
    </message>
    <message>
        <source>日期时间</source>
        <translation>日時</translation>
    </message>
    <message>
        <source>坐标</source>
        <translation>座標</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>方位</translation>
    </message>
    <message>
        <source>G 值</source>
        <translation>G 値</translation>
    </message>
    <message>
        <source>路线图</source>
        <translation>ルート地図</translation>
    </message>
    <message>
        <source>分享视频</source>
        <translation>動画を共有</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>参照…</translation>
    </message>
    <message>
        <source>前路大画面，其他小窗</source>
        <translation>前方を大きく、他は小窓</translation>
    </message>
    <message>
        <source>并排</source>
        <translation>横に並べる</translation>
    </message>
    <message>
        <source>原始尺寸</source>
        <translation>元のサイズ</translation>
    </message>
    <message>
        <source>角落</source>
        <translation>隅</translation>
    </message>
    <message>
        <source>底部横条</source>
        <translation>下部の帯</translation>
    </message>
    <message>
        <source>布局文件…</source>
        <translation>レイアウトファイル…</translation>
    </message>
    <message>
        <source>静音（不含车内对话）</source>
        <translation>ミュート（車内の会話を含めない）</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>保存为：</source>
        <translation>保存先：</translation>
    </message>
    <message>
        <source>画面：</source>
        <translation>画面：</translation>
    </message>
    <message>
        <source>尺寸：</source>
        <translation>サイズ：</translation>
    </message>
    <message>
        <source>布局：</source>
        <translation>レイアウト：</translation>
    </message>
    <message>
        <source>无法读取布局文件：%1</source>
        <translation>レイアウトファイルを使えません：%1</translation>
    </message>
    <message>
        <source>正在生成预览…</source>
        <translation>プレビューを作成中…</translation>
    </message>
    <message>
        <source>无法预览：%1</source>
        <translation>プレビューできません：%1</translation>
    </message>
    <message>
        <source>无法写入该文件夹：%1</source>
        <translation>このフォルダーには書き込めません：%1</translation>
    </message>
    <message>
        <source>%1/%2 帧，%3 帧/秒，剩余 %4</source>
        <translation>%1/%2 フレーム、%3 fps、残り %4</translation>
    </message>
    <message>
        <source>已保存：%1</source>
        <translation>保存しました：%1</translation>
    </message>
    <message>
        <source>已取消，未留下文件。</source>
        <translation>キャンセルしました。ファイルは残っていません。</translation>
    </message>
    <message>
        <source>失败：%1</source>
        <translation>失敗しました：%1</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>ディスクがいっぱいです</translation>
    </message>
    <message>
        <source>模糊</source>
        <translation>ぼかし</translation>
    </message>
    <message>
        <source>马赛克</source>
        <translation>モザイク</translation>
    </message>
    <message>
        <source>色块</source>
        <translation>塗りつぶし</translation>
    </message>
    <message>
        <source>遮挡 %1 个区域：</source>
        <translation>%1 個の領域を隠す：</translation>
    </message>
    <message>
        <source>视频已保存，但无法写入区域文件 %1：%2</source>
        <translation>動画は保存されましたが、領域ファイル %1 を書き込めません：%2</translation>
    </message>
</context>
<context>
    <name>LuRedactionPanel</name>
    <message>
        <source>画框</source>
        <translation>枠を描く</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>分割</source>
        <translation>分割</translation>
    </message>
    <message>
        <source>在此帧结束</source>
        <translation>このフレームで終了</translation>
    </message>
    <message>
        <source>接受</source>
        <translation>採用</translation>
    </message>
    <message>
        <source>拒绝</source>
        <translation>却下</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>上一处待查</source>
        <translation>前の要確認箇所</translation>
    </message>
    <message>
        <source>下一处待查</source>
        <translation>次の要確認箇所</translation>
    </message>
    <message>
        <source>预览遮挡</source>
        <translation>隠し方をプレビュー</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>やり直す</translation>
    </message>
    <message>
        <source>跟踪</source>
        <translation>追跡</translation>
    </message>
    <message>
        <source>查找人脸和车牌</source>
        <translation>顔とナンバープレートを探す</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>第 %1 帧</source>
        <translation>フレーム %1</translation>
    </message>
    <message>
        <source>模型…</source>
        <translation>モデル…</translation>
    </message>
    <message>
        <source>YuNet 人脸模型…</source>
        <translation>YuNet 顔モデル…</translation>
    </message>
    <message>
        <source>文字检测模型…</source>
        <translation>文字検出モデル…</translation>
    </message>
    <message>
        <source>不使用模型文件</source>
        <translation>モデルファイルを使わない</translation>
    </message>
</context>
<context>
    <name>LuRedactionMode</name>
    <message>
        <source>正在跟踪…</source>
        <translation>追跡中…</translation>
    </message>
    <message>
        <source>正在查找人脸和车牌…</source>
        <translation>顔とナンバープレートを検索中…</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>キャンセルしました</translation>
    </message>
    <message>
        <source>失败：%1</source>
        <translation>失敗：%1</translation>
    </message>
    <message>
        <source>已跟踪；%1 处需要检查</source>
        <translation>追跡済み。要確認 %1 箇所</translation>
    </message>
    <message>
        <source>已跟踪</source>
        <translation>追跡済み</translation>
    </message>
    <message>
        <source>找到 %1 个建议区域：请逐个接受或拒绝</source>
        <translation>候補領域を %1 個検出：一つずつ採用か却下してください</translation>
    </message>
    <message>
        <source>所有文件</source>
        <translation>すべてのファイル</translation>
    </message>
    <message>
        <source>已采用模型文件：%1</source>
        <translation>モデルファイルを使用：%1</translation>
    </message>
    <message>
        <source>已拒绝模型文件 %1：它不是所需的模型（详情见日志）</source>
        <translation>モデルファイル %1 は使えません：必要なモデルではありません（詳細はログ）</translation>
    </message>
</context>
</TS>
