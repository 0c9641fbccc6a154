<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="vi_VN" sourcelanguage="zh_CN">
<context>
    <name>RovixMainWidget</name>
    <message>
        <source>下一帧</source>
        <translation>Khung hình sau</translation>
    </message>
    <message>
        <source>上一帧</source>
        <translation>Khung hình trước</translation>
    </message>
    <message>
        <source>通道偏移…</source>
        <translation>Độ lệch kênh…</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;静音&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Tắt tiếng&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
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
        <translation>Trước</translation>
    </message>
    <message>
        <source>下一个</source>
        <translation>Tiếp</translation>
    </message>
    <message>
        <source>保持画面比例</source>
        <translation>Giữ tỷ lệ khung hình</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Dừng</translation>
    </message>
    <message>
        <source>全屏</source>
        <translation>Toàn màn hình</translation>
    </message>
    <message>
        <source>全屏播放</source>
        <translation>Phát toàn màn hình</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>Độ phân giải</translation>
    </message>
    <message>
        <source>当前纬度</source>
        <translation>Vĩ độ</translation>
    </message>
    <message>
        <source>当前经度</source>
        <translation>Kinh độ</translation>
    </message>
    <message>
        <source>录像时长</source>
        <translation>Thời lượng</translation>
    </message>
    <message>
        <source>快放</source>
        <translation>Nhanh</translation>
    </message>
    <message>
        <source>快放(较快)</source>
        <translation>Nhanh hơn</translation>
    </message>
    <message>
        <source>快放(非常快)</source>
        <translation>Rất nhanh</translation>
    </message>
    <message>
        <source>慢放</source>
        <translation>Chậm</translation>
    </message>
    <message>
        <source>慢放(较慢)</source>
        <translation>Chậm hơn</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Mở tệp</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>Mở thư mục</translation>
    </message>
    <message>
        <source>抓拍图片</source>
        <translation>Chụp khung hình</translation>
    </message>
    <message>
        <source>拍照</source>
        <translation>Chụp ảnh</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Thông báo</translation>
    </message>
    <message>
        <source>播放/暂停</source>
        <translation>Phát/Tạm dừng</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Phóng to</translation>
    </message>
    <message>
        <source>文件大小</source>
        <translation>Kích thước tệp</translation>
    </message>
    <message>
        <source>普通速度</source>
        <translation>Tốc độ bình thường</translation>
    </message>
    <message>
        <source>最大速度</source>
        <translation>Tốc độ tối đa</translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation>Thêm tệp</translation>
    </message>
    <message>
        <source>确定要清空文件列表？</source>
        <translation>Bạn có chắc muốn xóa danh sách tệp không?</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Thu nhỏ</translation>
    </message>
    <message>
        <source>铺满屏幕</source>
        <translation>Lấp đầy màn hình</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>Tắt tiếng</translation>
    </message>
    <message>
        <source>从头播放此行程</source>
        <translation>Phát chuyến đi từ đầu</translation>
    </message>
    <message>
        <source>播放此文件</source>
        <translation>Phát tệp này</translation>
    </message>
    <message>
        <source>录像时钟…</source>
        <translation>Đồng hồ camera…</translation>
    </message>
    <message>
        <source>行程</source>
        <translation>chuyến đi</translation>
    </message>
    <message>
        <source>所选录像</source>
        <translation>các đoạn đã chọn</translation>
    </message>
    <message>
        <source>导出%1路线为 %2…</source>
        <translation>Xuất lộ trình %1 ra %2…</translation>
    </message>
    <message>
        <source>导出路线</source>
        <translation>Xuất lộ trình</translation>
    </message>
    <message>
        <source>无法写入文件：%1</source>
        <translation>Không thể ghi tệp: %1</translation>
    </message>
    <message>
        <source>设置入点 (I)</source>
        <translation>Đặt điểm đầu (I)</translation>
    </message>
    <message>
        <source>设置出点 (O)</source>
        <translation>Đặt điểm cuối (O)</translation>
    </message>
    <message>
        <source>清除标记</source>
        <translation>Xóa điểm đánh dấu</translation>
    </message>
    <message>
        <source>导出证据…</source>
        <translation>Xuất bằng chứng…</translation>
    </message>
    <message>
        <source>%1 – %2，时长 %3，%4 路，%5 段录像</source>
        <translation>%1 – %2, dài %3, %4 kênh, %5 đoạn ghi</translation>
    </message>
    <message>
        <source>画面排列 (P)</source>
        <translation>Bố cục (P)</translation>
    </message>
    <message>
        <source>全部画面</source>
        <translation>Tất cả hình</translation>
    </message>
    <message>
        <source>两个画面并排</source>
        <translation>Hai hình cạnh nhau</translation>
    </message>
    <message>
        <source>仅画面 1</source>
        <translation>Chỉ hình 1</translation>
    </message>
    <message>
        <source>仅画面 2</source>
        <translation>Chỉ hình 2</translation>
    </message>
    <message>
        <source>仅画面 3</source>
        <translation>Chỉ hình 3</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>Bản ghi</translation>
    </message>
    <message>
        <source>所有文件</source>
        <translation>Tất cả tệp</translation>
    </message>
    <message>
        <source>不存在</source>
        <translation>không tồn tại</translation>
    </message>
    <message>
        <source>不是录像</source>
        <translation>không phải bản ghi</translation>
    </message>
    <message>
        <source>证据导出</source>
        <translation>bản xuất bằng chứng</translation>
    </message>
    <message>
        <source>%1 个文件未加入：%2</source>
        <translation>%1 tệp không được thêm: %2</translation>
    </message>
    <message>
        <source>无法启动视频播放组件 (libmpv)，录像无法播放。请重新安装本程序。详情：%1</source>
        <translation>Không thể khởi động thành phần phát video (libmpv), không phát được bản ghi. Hãy cài đặt lại chương trình. Chi tiết: %1</translation>
    </message>
    <message>
        <source>文件已不存在</source>
        <translation>tệp không còn nữa</translation>
    </message>
    <message>
        <source>不是视频文件</source>
        <translation>không phải tệp video</translation>
    </message>
    <message>
        <source>文件已损坏（录制时可能断电）</source>
        <translation>tệp bị hỏng (có thể mất điện khi ghi)</translation>
    </message>
    <message>
        <source>无法读取文件</source>
        <translation>không đọc được tệp</translation>
    </message>
    <message>
        <source>播放器无法解码此文件</source>
        <translation>trình phát không giải mã được</translation>
    </message>
    <message>
        <source>已拍照，保存在 %1</source>
        <translation>Đã lưu ảnh chụp vào %1</translation>
    </message>
    <message>
        <source>拍照失败：无法写入 %1（%2）</source>
        <translation>Chụp ảnh thất bại: không ghi được vào %1 (%2)</translation>
    </message>
    <message>
        <source>此行程没有标记范围：请用 I 和 O 设置入点和出点。</source>
        <translation>Chuyến đi này chưa có đoạn đánh dấu: đặt điểm vào và ra bằng I và O.</translation>
    </message>
    <message>
        <source>出点必须在入点之后。</source>
        <translation>Điểm ra phải sau điểm vào.</translation>
    </message>
    <message>
        <source>标记的范围内没有录像。</source>
        <translation>Đoạn đánh dấu không có bản ghi nào.</translation>
    </message>
    <message>
        <source>范围内有一段录像缺少主通道的文件。</source>
        <translation>Một bản ghi trong đoạn thiếu tệp kênh chính.</translation>
    </message>
    <message>
        <source>此行程已不在列表中。</source>
        <translation>Chuyến đi này không còn trong danh sách.</translation>
    </message>
    <message>
        <source>无法导出证据：%1</source>
        <translation>Không thể xuất bằng chứng: %1</translation>
    </message>
    <message>
        <source>地图页面无法加载，路线和位置暂不显示。详情见日志。</source>
        <translation>Không tải được trang bản đồ: lộ trình và vị trí không hiển thị. Chi tiết trong nhật ký.</translation>
    </message>
    <message>
        <source>拍照失败：无法创建文件夹 %1</source>
        <translation>Chụp ảnh thất bại: không tạo được thư mục %1</translation>
    </message>
    <message>
        <source>无法播放 %1：%2</source>
        <translation>Không thể phát %1: %2</translation>
    </message>
    <message>
        <source>已跳过无法播放的 %1：%2</source>
        <translation>Đã bỏ qua %1 vì không phát được: %2</translation>
    </message>
    <message>
        <source>打开文件…</source>
        <translation>Mở tệp…</translation>
    </message>
    <message>
        <source>打开文件夹…</source>
        <translation>Mở thư mục…</translation>
    </message>
    <message>
        <source>最近的文件夹</source>
        <translation>Thư mục gần đây</translation>
    </message>
    <message>
        <source>资料库</source>
        <translation>Thư viện</translation>
    </message>
    <message>
        <source>导入存储卡…</source>
        <translation>Nhập thẻ nhớ…</translation>
    </message>
    <message>
        <source>检查存档…</source>
        <translation>Kiểm tra kho lưu trữ…</translation>
    </message>
    <message numerus="yes">
        <source>已跳过 %n 个无法播放的文件：%1</source>
        <translation>
            <numerusform>Đã bỏ qua %n tệp không phát được: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>这 %n 个文件都无法播放。</source>
        <translation>
            <numerusform>Không tệp nào trong %n tệp này phát được.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>连续 %n 个录像无法播放，已停止播放。</source>
        <translation>
            <numerusform>%n bản ghi liên tiếp không phát được; đã dừng phát.</numerusform>
        </translation>
    </message>
    <message>
        <source>正在读取录像：%1 / %2</source>
        <translation>Đang đọc bản ghi: %1 / %2</translation>
    </message>
    <message>
        <source>分享视频…</source>
        <translation>Chia sẻ video…</translation>
    </message>
    <message>
        <source>无法分享视频：%1</source>
        <translation>Không chia sẻ được video: %1</translation>
    </message>
    <message>
        <source>%1 – %2，时长 %3</source>
        <translation>%1 – %2, dài %3</translation>
    </message>
    <message>
        <source>遮挡路人…</source>
        <translation>Che người qua đường…</translation>
    </message>
    <message>
        <source>无法遮挡路人：%1</source>
        <translation>Không thể che người qua đường: %1</translation>
    </message>
    <message>
        <source>无法读取所选范围的录像</source>
        <translation>không đọc được các bản ghi của đoạn đã đánh dấu</translation>
    </message>
</context>
<context>
    <name>RovixMainWidget_mac</name>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>伟 度</source>
        <translation>Vĩ độ</translation>
    </message>
    <message>
        <source>海 拔</source>
        <translation>Độ cao</translation>
    </message>
    <message>
        <source>经 度</source>
        <translation>Kinh độ</translation>
    </message>
</context>
<context>
    <name>HWAlertDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Đồng ý</translation>
    </message>
</context>
<context>
    <name>LuAppSettingDialog</name>
    <message>
        <source>地图文件…</source>
        <translation>Tệp bản đồ…</translation>
    </message>
    <message>
        <source>离线地图：</source>
        <translation>Bản đồ ngoại tuyến:</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Tiếng Anh</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>Tiếng Nhật</translation>
    </message>
    <message>
        <source>OpenStreetMap</source>
        <translation>OpenStreetMap</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Tiếng Nga</translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation>Tiếng Việt</translation>
    </message>
    <message>
        <source>地图选择：</source>
        <translation>Bản đồ:</translation>
    </message>
    <message>
        <source>抓拍路径</source>
        <translation>Thư mục lưu ảnh chụp</translation>
    </message>
    <message>
        <source>抓拍路径：</source>
        <translation>Thư mục ảnh:</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Chọn</translation>
    </message>
    <message>
        <source>百度地图</source>
        <translation>Bản đồ Baidu</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>Tiếng Trung giản thể</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>Cài đặt hệ thống</translation>
    </message>
    <message>
        <source>记录仪支持重力感应</source>
        <translation>Camera có cảm biến G</translation>
    </message>
    <message>
        <source>记录仪没有重力感应</source>
        <translation>Camera không có cảm biến G</translation>
    </message>
    <message>
        <source>语言设置：</source>
        <translation>Ngôn ngữ:</translation>
    </message>
    <message>
        <source>谷歌地图</source>
        <translation>Bản đồ Google</translation>
    </message>
    <message>
        <source>速度单位：</source>
        <translation>Đơn vị tốc độ:</translation>
    </message>
    <message>
        <source>重力感应：</source>
        <translation>Cảm biến G:</translation>
    </message>
    <message>
        <source>存档文件夹：</source>
        <translation>Thư mục lưu trữ:</translation>
    </message>
    <message>
        <source>更改…</source>
        <translation>Thay đổi…</translation>
    </message>
    <message>
        <source>存档文件夹</source>
        <translation>Thư mục lưu trữ</translation>
    </message>
    <message>
        <source>资料库：</source>
        <translation>Thư viện:</translation>
    </message>
    <message>
        <source>本机</source>
        <translation>Máy tính này</translation>
    </message>
    <message>
        <source>办公室服务器</source>
        <translation>Máy chủ văn phòng</translation>
    </message>
    <message>
        <source>服务器的名称，例如 postgresql://主机/数据库 或 service=名称。密码放在 ~/.pgpass 中，不写在这里。</source>
        <translation>Tên máy chủ, ví dụ postgresql://máy-chủ/cơ-sở-dữ-liệu hoặc service=tên. Mật khẩu để trong ~/.pgpass, không ghi ở đây.</translation>
    </message>
    <message>
        <source>这不是服务器的名称：请写 postgresql://主机/数据库 或 service=名称。</source>
        <translation>Đây không phải tên máy chủ: hãy ghi postgresql://máy-chủ/cơ-sở-dữ-liệu hoặc service=tên.</translation>
    </message>
    <message>
        <source>灰色的地图需要地图密钥，此版本没有</source>
        <translation>Bản đồ màu xám cần khóa bản đồ (bản này không có)</translation>
    </message>
</context>
<context>
    <name>LuCoverWidget</name>
    <message>
        <source>Form</source>
        <translation>Biểu mẫu</translation>
    </message>
    <message>
        <source>还没有录像。

用打开按钮 (Ctrl+N) 添加录像文件，
用 Ctrl+Shift+N 打开整个文件夹（例如记录仪的存储卡），
或把文件、文件夹拖到窗口上。</source>
        <translation>Chưa có bản ghi nào.

Thêm tệp ghi hình bằng nút mở (Ctrl+N),
mở cả thư mục như thẻ nhớ của camera bằng Ctrl+Shift+N,
hoặc kéo thả tệp, thư mục vào cửa sổ.</translation>
    </message>
</context>
<context>
    <name>LuUpdateNotice</name>
    <message>
        <source>Need update application, pls contact productor</source>
        <translation>Phiên bản này cần được cập nhật. Vui lòng liên hệ nhà sản xuất.</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Thông báo</translation>
    </message>
</context>
<context>
    <name>LuChannelOffsetDialog</name>
    <message>
        <source>关闭</source>
        <translation>Đóng</translation>
    </message>
    <message>
        <source>前路</source>
        <translation>Trước</translation>
    </message>
    <message>
        <source>后路</source>
        <translation>Sau</translation>
    </message>
    <message>
        <source>车内</source>
        <translation>Trong xe</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Kênh</translation>
    </message>
    <message>
        <source>通道偏移</source>
        <translation>Độ lệch kênh</translation>
    </message>
    <message>
        <source>正值使该通道的画面晚于其时间戳显示，单位为帧。</source>
        <translation>Giá trị dương hiển thị hình của kênh này muộn hơn dấu thời gian của nó, tính theo khung hình.</translation>
    </message>
    <message>
        <source>帧</source>
        <translation>khung hình</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Đặt lại</translation>
    </message>
</context>
<context>
    <name>HWDeviceTreeView</name>
    <message>
        <source>正在读取轨迹…</source>
        <translation>Đang đọc lộ trình…</translation>
    </message>
    <message numerus="yes">
        <source>轨迹：%n 个点</source>
        <translation>
            <numerusform>Lộ trình: %n điểm</numerusform>
        </translation>
    </message>
    <message>
        <source>，%1 – %2</source>
        <translation>, %1 – %2</translation>
    </message>
    <message>
        <source>没有轨迹</source>
        <translation>Không có lộ trình</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>tệp không còn</translation>
    </message>
    <message>
        <source>不是视频文件</source>
        <translation>không phải tệp video</translation>
    </message>
    <message>
        <source>文件已损坏（录像不完整）</source>
        <translation>bị hỏng (bản ghi bị cắt ngắn)</translation>
    </message>
    <message>
        <source>无法打开</source>
        <translation>không mở được</translation>
    </message>
    <message>
        <source>无法读取：%1</source>
        <translation>Không đọc được: %1</translation>
    </message>
</context>
<context>
    <name>HWPlayWidget</name>
    <message>
        <source>无法播放此文件</source>
        <translation>Không thể phát tệp này</translation>
    </message>
</context>
<context>
    <name>LuTripListRows</name>
    <message numerus="yes">
        <source>%n 路</source>
        <translation>
            <numerusform>%n kênh</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 段录像</source>
        <translation>
            <numerusform>%n đoạn ghi</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 段录像无法读取</source>
        <translation>
            <numerusform>%n bản ghi không đọc được</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>其中 %n 段无法读取</source>
        <translation>
            <numerusform>trong đó %n không đọc được</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LuTripClockDialog</name>
    <message>
        <source>无</source>
        <translation>không có</translation>
    </message>
    <message>
        <source>录像时钟</source>
        <translation>Đồng hồ camera</translation>
    </message>
    <message>
        <source>摄像头</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>记录仪时钟（文件名）</source>
        <translation>Đồng hồ camera (tên tệp)</translation>
    </message>
    <message>
        <source>文件创建时间</source>
        <translation>Thời gian tạo tệp</translation>
    </message>
    <message>
        <source>首个 GPS 定位 (UTC)</source>
        <translation>Điểm GPS đầu tiên (UTC)</translation>
    </message>
    <message>
        <source>校正会加到该摄像头的所有时间上，例如夏令时切换后慢了一小时，或年份错误。</source>
        <translation>Hiệu chỉnh được cộng vào mọi thời gian của camera này, ví dụ lệch một giờ sau khi đổi giờ mùa hè, hoặc sai năm.</translation>
    </message>
    <message>
        <source>天</source>
        <translation>ngày</translation>
    </message>
    <message>
        <source>时</source>
        <translation>giờ</translation>
    </message>
    <message>
        <source>分</source>
        <translation>phút</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>giây</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Đặt lại</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>开始时间：%1</source>
        <translation>Bắt đầu: %1</translation>
    </message>
</context>
<context>
    <name>LuDialogJob</name>
    <message>
        <source>关闭</source>
        <translation>Đóng</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>正在取消…</source>
        <translation>Đang hủy…</translation>
    </message>
</context>
<context>
    <name>LuExportDialog</name>
    <message>
        <source>每一路视频，原样剪切（不重新编码）</source>
        <translation>Mọi kênh, cắt nguyên bản (không mã hóa lại)</translation>
    </message>
    <message>
        <source>各路并排的一个视频（H.264，含时间、速度和位置）</source>
        <translation>Một video các kênh cạnh nhau (H.264, có thời gian, tốc độ và vị trí)</translation>
    </message>
    <message>
        <source>轨迹（GPX 和 CSV）</source>
        <translation>Lộ trình (GPX và CSV)</translation>
    </message>
    <message>
        <source>此范围内拍的照片</source>
        <translation>Ảnh chụp trong đoạn này</translation>
    </message>
    <message>
        <source>此范围路线的地图图片</source>
        <translation>Ảnh bản đồ lộ trình của đoạn</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Xuất</translation>
    </message>
    <message>
        <source>导出证据</source>
        <translation>Xuất bằng chứng</translation>
    </message>
    <message>
        <source>导出到</source>
        <translation>Xuất vào</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>Duyệt…</translation>
    </message>
    <message>
        <source>每个文件都附有 SHA-256 校验值（manifest.json），可用 dravelo-track verify 核对。</source>
        <translation>Mỗi tệp kèm mã SHA-256 (manifest.json); dravelo-track verify kiểm tra chúng.</translation>
    </message>
    <message>
        <source>请选择导出的文件夹。</source>
        <translation>Hãy chọn thư mục để xuất.</translation>
    </message>
    <message>
        <source>正在导出…</source>
        <translation>Đang xuất…</translation>
    </message>
    <message>
        <source>已导出到 %1</source>
        <translation>Đã xuất vào %1</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>Mở thư mục</translation>
    </message>
    <message>
        <source>“%1”是文件，不是文件夹。请选择其他位置。</source>
        <translation>“%1” là tệp, không phải thư mục. Hãy chọn nơi khác.</translation>
    </message>
    <message>
        <source>“%1”中已有文件。每次导出都需要一个新的或空的文件夹。</source>
        <translation>“%1” đã có tệp. Mỗi lần xuất cần một thư mục mới hoặc trống.</translation>
    </message>
    <message>
        <source>无法在“%1”中写入（只读或没有权限）。请选择其他文件夹。</source>
        <translation>Không thể ghi vào “%1” (chỉ đọc hoặc không có quyền). Hãy chọn thư mục khác.</translation>
    </message>
    <message>
        <source>正在读取 %1</source>
        <translation>Đang đọc %1</translation>
    </message>
    <message>
        <source>正在剪切前路视频</source>
        <translation>Đang cắt video camera trước</translation>
    </message>
    <message>
        <source>正在剪切后路视频</source>
        <translation>Đang cắt video camera sau</translation>
    </message>
    <message>
        <source>正在剪切车内视频</source>
        <translation>Đang cắt video camera trong xe</translation>
    </message>
    <message>
        <source>正在剪切视频</source>
        <translation>Đang cắt video</translation>
    </message>
    <message>
        <source>正在计算 %1 的校验值</source>
        <translation>Đang tính mã kiểm tra của %1</translation>
    </message>
    <message>
        <source>正在计算原始录像的校验值</source>
        <translation>Đang tính mã kiểm tra của các bản ghi gốc</translation>
    </message>
    <message>
        <source>正在写入 %1</source>
        <translation>Đang ghi %1</translation>
    </message>
    <message>
        <source>正在复制 %1</source>
        <translation>Đang sao chép %1</translation>
    </message>
    <message>
        <source>正在制作并排视频</source>
        <translation>Đang tạo video ghép song song</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Đã hủy</translation>
    </message>
    <message>
        <source>无法按所选内容导出。请选择一个新的或空的文件夹，并检查标记的范围。</source>
        <translation>Không thể xuất theo lựa chọn này. Hãy chọn một thư mục mới hoặc trống và kiểm tra đoạn đã đánh dấu.</translation>
    </message>
    <message>
        <source>找不到某个录像文件。请插回存储卡或恢复该文件后重试。</source>
        <translation>Không tìm thấy một bản ghi. Hãy cắm lại thẻ nhớ hoặc khôi phục tệp rồi thử lại.</translation>
    </message>
    <message>
        <source>某个录像无法读取。请检查存储卡后重试。</source>
        <translation>Không đọc được một bản ghi. Hãy kiểm tra thẻ nhớ rồi thử lại.</translation>
    </message>
    <message>
        <source>无法写入导出的文件夹。请选择其他文件夹。</source>
        <translation>Không thể ghi vào thư mục xuất. Hãy chọn thư mục khác.</translation>
    </message>
    <message>
        <source>磁盘空间不足。请释放空间或选择其他文件夹。</source>
        <translation>Ổ đĩa đã đầy. Hãy giải phóng dung lượng hoặc chọn thư mục khác.</translation>
    </message>
    <message>
        <source>此范围内没有可读取的录像。请标记其他范围。</source>
        <translation>Trong đoạn này không có bản ghi đọc được. Hãy đánh dấu đoạn khác.</translation>
    </message>
    <message>
        <source>导出失败。详情见下方，也已写入日志。</source>
        <translation>Xuất thất bại. Chi tiết ở bên dưới và trong nhật ký.</translation>
    </message>
    <message>
        <source>已跳过损坏的录像：%1 个（见 manifest.json）</source>
        <translation>Đã bỏ qua bản ghi bị hỏng: %1 (xem manifest.json)</translation>
    </message>
    <message>
        <source>可分享的视频（叠加速度、时间、位置）</source>
        <translation>Video để gửi, có số liệu trên hình</translation>
    </message>
</context>
<context>
    <name>LuTripPanel</name>
    <message>
        <source>急刹车 %1 %2/s</source>
        <translation>Phanh gấp %1 %2/s</translation>
    </message>
    <message>
        <source>急加速 +%1 %2/s</source>
        <translation>Tăng tốc gấp +%1 %2/s</translation>
    </message>
    <message>
        <source>碰撞 %1 g</source>
        <translation>Va chạm %1 g</translation>
    </message>
    <message>
        <source>路线：已读取 %1/%2 段录像</source>
        <translation>Lộ trình: đã đọc %1/%2 đoạn ghi</translation>
    </message>
    <message numerus="yes">
        <source>路线：%n 段录像</source>
        <translation>
            <numerusform>Lộ trình: %n đoạn ghi</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LuShortcutOverlay</name>
    <message>
        <source>快捷键</source>
        <translation>Phím tắt</translation>
    </message>
    <message>
        <source>播放/暂停</source>
        <translation>Phát / tạm dừng</translation>
    </message>
    <message>
        <source>上一个/下一个录像</source>
        <translation>Đoạn ghi trước / sau</translation>
    </message>
    <message>
        <source>后退/前进 5 秒</source>
        <translation>Lùi / tới 5 giây</translation>
    </message>
    <message>
        <source>后退/前进 60 秒</source>
        <translation>Lùi / tới 60 giây</translation>
    </message>
    <message>
        <source>行程的开头/结尾</source>
        <translation>Đầu / cuối chuyến đi</translation>
    </message>
    <message>
        <source>下一帧/上一帧</source>
        <translation>Tới / lùi một khung hình</translation>
    </message>
    <message>
        <source>放大/缩小画面</source>
        <translation>Phóng to / thu nhỏ</translation>
    </message>
    <message>
        <source>静音开/关</source>
        <translation>Tắt / bật tiếng</translation>
    </message>
    <message>
        <source>音量减小/增大</source>
        <translation>Giảm / tăng âm lượng</translation>
    </message>
    <message>
        <source>全屏开/关</source>
        <translation>Bật / tắt toàn màn hình</translation>
    </message>
    <message>
        <source>退出全屏</source>
        <translation>Thoát toàn màn hình</translation>
    </message>
    <message>
        <source>下一个画面布局</source>
        <translation>Bố cục khung hình tiếp theo</translation>
    </message>
    <message>
        <source>导出的入点/出点</source>
        <translation>Điểm đầu / cuối khi xuất</translation>
    </message>
    <message>
        <source>快捷键一览</source>
        <translation>Danh sách phím này</translation>
    </message>
    <message>
        <source>打开录像文件</source>
        <translation>Mở tệp bản ghi</translation>
    </message>
    <message>
        <source>打开文件夹（如存储卡）</source>
        <translation>Mở thư mục (như thẻ nhớ của camera)</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Cài đặt</translation>
    </message>
    <message>
        <source>遮挡路人（标记的范围）</source>
        <translation>Che người qua đường (đoạn đã đánh dấu)</translation>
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
        <translation>B</translation>
    </message>
    <message>
        <source>东北</source>
        <translation>ĐB</translation>
    </message>
    <message>
        <source>东</source>
        <translation>Đ</translation>
    </message>
    <message>
        <source>东南</source>
        <translation>ĐN</translation>
    </message>
    <message>
        <source>南</source>
        <translation>N</translation>
    </message>
    <message>
        <source>西南</source>
        <translation>TN</translation>
    </message>
    <message>
        <source>西</source>
        <translation>T</translation>
    </message>
    <message>
        <source>西北</source>
        <translation>TB</translation>
    </message>
    <message>
        <source>+%1 秒</source>
        <translation>+%1 giây</translation>
    </message>
</context>
<context>
    <name>LuDashboardState</name>
    <message>
        <source>最大速度（本录像）</source>
        <translation>Tốc độ tối đa (bản ghi)</translation>
    </message>
</context>
<context>
    <name>LuLibraryView</name>
    <message>
        <source>%1 英里</source>
        <translation>%1 dặm</translation>
    </message>
    <message>
        <source>%1 公里</source>
        <translation>%1 km</translation>
    </message>
    <message>
        <source>无日期</source>
        <translation>Không có ngày</translation>
    </message>
    <message numerus="yes">
        <source>%n 个事件</source>
        <translation>
            <numerusform>%n sự kiện</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 · 受保护</source>
        <translation>%1 · được bảo vệ</translation>
    </message>
    <message numerus="yes">
        <source>%n 次行程</source>
        <translation>
            <numerusform>%n chuyến đi</numerusform>
        </translation>
    </message>
    <message>
        <source>没有符合条件的行程。</source>
        <translation>Không có chuyến đi nào phù hợp.</translation>
    </message>
    <message>
        <source>没有行程经过此处。</source>
        <translation>Không có chuyến đi nào qua đây.</translation>
    </message>
    <message numerus="yes">
        <source>%n 次行程经过此处</source>
        <translation>
            <numerusform>%n chuyến đi qua đây</numerusform>
        </translation>
    </message>
    <message>
        <source>正在整理资料库：%1 / %2</source>
        <translation>Đang cập nhật thư viện: %1 / %2</translation>
    </message>
    <message>
        <source>正在整理资料库…</source>
        <translation>Đang cập nhật thư viện…</translation>
    </message>
    <message>
        <source>尚未设置存档文件夹。请在设置中选择，或先导入存储卡。</source>
        <translation>Chưa có thư mục lưu trữ. Hãy chọn trong phần cài đặt, hoặc nhập thẻ nhớ trước.</translation>
    </message>
    <message>
        <source>存档文件夹 %1 中没有资料库的任何录像（文件夹是空的，或磁盘、网络共享未挂载？）。资料库保持原样。</source>
        <translation>Thư mục lưu trữ %1 không chứa bản ghi nào của thư viện (thư mục trống, hoặc ổ đĩa hay thư mục mạng chưa được gắn?). Thư viện được giữ nguyên.</translation>
    </message>
    <message>
        <source>最早</source>
        <translation>Sớm nhất</translation>
    </message>
    <message>
        <source>最近</source>
        <translation>Mới nhất</translation>
    </message>
    <message>
        <source>从此日期起（行车记录仪的日期）</source>
        <translation>Từ ngày này (ngày của camera)</translation>
    </message>
    <message>
        <source>到此日期止（行车记录仪的日期）</source>
        <translation>Đến ngày này (ngày của camera)</translation>
    </message>
    <message>
        <source>所有相机</source>
        <translation>Tất cả camera</translation>
    </message>
    <message>
        <source>所有行程</source>
        <translation>Tất cả chuyến đi</translation>
    </message>
    <message>
        <source>有急刹车</source>
        <translation>Có phanh gấp</translation>
    </message>
    <message>
        <source>有急加速</source>
        <translation>Có tăng tốc gấp</translation>
    </message>
    <message>
        <source>有碰撞</source>
        <translation>Có va chạm</translation>
    </message>
    <message>
        <source>仅受保护的</source>
        <translation>Chỉ tệp được bảo vệ</translation>
    </message>
    <message>
        <source>从存档重建资料库</source>
        <translation>Dựng lại thư viện từ kho lưu trữ</translation>
    </message>
    <message>
        <source>返回全部行程</source>
        <translation>Quay lại tất cả chuyến đi</translation>
    </message>
    <message>
        <source>显示 %1 次行程，共 %2 次经过此处</source>
        <translation>Đang hiện %1 trong %2 chuyến đi qua đây</translation>
    </message>
    <message>
        <source>显示更多</source>
        <translation>Hiện thêm</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Thời gian</translation>
    </message>
    <message>
        <source>时长</source>
        <translation>Thời lượng</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Quãng đường</translation>
    </message>
    <message>
        <source>事件</source>
        <translation>Sự kiện</translation>
    </message>
    <message>
        <source>相机</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>办公室的资料库已离线：%1 正在重试…</source>
        <translation>Thư viện của văn phòng đang ngoại tuyến: %1 Đang thử lại…</translation>
    </message>
    <message>
        <source>此账户只能查看办公室的资料库；导入需要导入员的账户。</source>
        <translation>Tài khoản này chỉ được xem thư viện của văn phòng; muốn nhập cần tài khoản của người nhập.</translation>
    </message>
    <message>
        <source>此资料库文件是只读的：只能查看，不能导入或整理。</source>
        <translation>Tệp thư viện này chỉ đọc: có thể xem, nhưng không thể nhập hay cập nhật.</translation>
    </message>
    <message>
        <source>相机（%1）</source>
        <translation>Camera (%1)</translation>
    </message>
    <message>
        <source>相机（%1，文件名无时间）</source>
        <translation>Camera (%1, tên tệp không có thời gian)</translation>
    </message>
    <message>
        <source>相机（文件名无时间）</source>
        <translation>Camera (tên tệp không có thời gian)</translation>
    </message>
    <message numerus="yes">
        <source>%n 张照片</source>
        <translation>
            <numerusform>%n ảnh</numerusform>
        </translation>
    </message>
    <message>
        <source>%1：丢失</source>
        <translation>%1: bị mất</translation>
    </message>
    <message>
        <source>%1：已损坏</source>
        <translation>%1: bị hỏng</translation>
    </message>
    <message>
        <source>%1 · 有文件损坏或丢失</source>
        <translation>%1 · có tệp bị hỏng hoặc bị mất</translation>
    </message>
    <message>
        <source>上次检查存档时发现：</source>
        <translation>Lần kiểm tra kho lưu trữ gần nhất phát hiện:</translation>
    </message>
    <message>
        <source>重命名相机文件夹…</source>
        <translation>Đổi tên thư mục camera…</translation>
    </message>
</context>
<context>
    <name>LuLibraryMode</name>
    <message>
        <source>资料库显示在左侧的大区域中。双击行程即可播放；播放时资料库回到这里。</source>
        <translation>Thư viện được hiển thị ở vùng lớn bên trái. Nhấp đúp vào một chuyến đi để phát; khi đang phát, thư viện trở lại đây.</translation>
    </message>
</context>
<context>
    <name>LuLibraryActions</name>
    <message>
        <source>这次行程的文件已不在存档中。</source>
        <translation>Các tệp của chuyến đi này không còn trong kho lưu trữ.</translation>
    </message>
    <message>
        <source>重命名相机文件夹</source>
        <translation>Đổi tên thư mục camera</translation>
    </message>
    <message>
        <source>“%1”的新名称：</source>
        <translation>Tên mới cho “%1”:</translation>
    </message>
    <message>
        <source>相机文件夹“%1”没有重命名。</source>
        <translation>Thư mục camera “%1” chưa được đổi tên.</translation>
    </message>
</context>
<context>
    <name>LuImportDialog</name>
    <message>
        <source>刷新</source>
        <translation>Làm mới</translation>
    </message>
    <message>
        <source>更改…</source>
        <translation>Thay đổi…</translation>
    </message>
    <message>
        <source>从存储卡删除已在存档中校验的文件</source>
        <translation>Xóa khỏi thẻ những tệp đã được kiểm tra trong kho lưu trữ</translation>
    </message>
    <message>
        <source>开始导入</source>
        <translation>Bắt đầu nhập</translation>
    </message>
    <message>
        <source>导入存储卡</source>
        <translation>Nhập thẻ nhớ</translation>
    </message>
    <message>
        <source>来源</source>
        <translation>Nguồn</translation>
    </message>
    <message>
        <source>没有找到插入的存储卡。请插入存储卡后点“刷新”，或选择一个文件夹。</source>
        <translation>Không tìm thấy thẻ nhớ. Hãy cắm thẻ rồi bấm “Làm mới”, hoặc chọn một thư mục.</translation>
    </message>
    <message>
        <source>存档文件夹</source>
        <translation>Thư mục lưu trữ</translation>
    </message>
    <message>
        <source>每个文件都以临时名称写入，从磁盘读回并用 SHA-256 与来源核对后才会保留；再次导入同一张卡只复制尚未导入的文件。</source>
        <translation>Mỗi tệp được ghi dưới tên tạm và chỉ được giữ lại sau khi đọc lại từ đĩa và đối chiếu với nguồn bằng SHA-256; nhập lại cùng một thẻ chỉ sao chép những tệp chưa có trong kho lưu trữ.</translation>
    </message>
    <message>
        <source>%1（%2）— %3</source>
        <translation>%1 (%2) — %3</translation>
    </message>
    <message>
        <source>选择文件夹…</source>
        <translation>Chọn thư mục…</translation>
    </message>
    <message>
        <source>选择要导入的文件夹</source>
        <translation>Chọn thư mục cần nhập</translation>
    </message>
    <message>
        <source>存档磁盘可用空间：%1</source>
        <translation>Dung lượng trống trên đĩa lưu trữ: %1</translation>
    </message>
    <message>
        <source>存档磁盘可用空间：未知</source>
        <translation>Dung lượng trống trên đĩa lưu trữ: không rõ</translation>
    </message>
    <message>
        <source>正在准备导入…</source>
        <translation>Đang chuẩn bị nhập…</translation>
    </message>
    <message>
        <source>%1 / %2 个文件，%3 / %4</source>
        <translation>%1 / %2 tệp, %3 / %4</translation>
    </message>
    <message>
        <source>，%1 MB/s</source>
        <translation>, %1 MB/s</translation>
    </message>
    <message>
        <source>，剩余 %1</source>
        <translation>, còn lại %1</translation>
    </message>
    <message>
        <source>导入完成：每个文件都已在存档中校验。</source>
        <translation>Đã nhập xong: mọi tệp đều đã được kiểm tra trong kho lưu trữ.</translation>
    </message>
    <message>
        <source>导入完成：其余文件都已在存档中校验；曾被清理移出存档的文件仍留在存储卡上。</source>
        <translation>Đã nhập xong: các tệp khác đã được kiểm tra trong kho lưu trữ; các tệp đã bị dọn khỏi kho trước đó vẫn còn trên thẻ.</translation>
    </message>
    <message>
        <source>导入已取消。已校验的文件留在存档中，下次导入会复制其余文件。</source>
        <translation>Đã hủy nhập. Các tệp đã kiểm tra vẫn ở trong kho lưu trữ; lần nhập sau sẽ sao chép phần còn lại.</translation>
    </message>
    <message>
        <source>无法按所选内容导入。请检查来源和存档文件夹。</source>
        <translation>Không thể nhập với lựa chọn này. Hãy kiểm tra nguồn và thư mục lưu trữ.</translation>
    </message>
    <message>
        <source>找不到来源。请插入存储卡后点“刷新”，或选择其他文件夹。</source>
        <translation>Không tìm thấy nguồn. Hãy cắm thẻ rồi bấm “Làm mới”, hoặc chọn thư mục khác.</translation>
    </message>
    <message>
        <source>来源在导入时消失了（存储卡被拔出？）。已校验的文件留在存档中；插回存储卡后再次导入即可复制其余文件。</source>
        <translation>Nguồn biến mất trong khi nhập (thẻ bị rút ra?). Các tệp đã kiểm tra vẫn ở trong kho lưu trữ; cắm lại thẻ và nhập lại để sao chép phần còn lại.</translation>
    </message>
    <message>
        <source>无法写入存档文件夹。请选择其他文件夹。</source>
        <translation>Không thể ghi vào thư mục lưu trữ. Hãy chọn thư mục khác.</translation>
    </message>
    <message>
        <source>存档磁盘空间不足，未复制任何文件。请释放空间或选择其他存档文件夹。</source>
        <translation>Đĩa lưu trữ không đủ dung lượng; chưa sao chép tệp nào. Hãy giải phóng dung lượng hoặc chọn thư mục lưu trữ khác.</translation>
    </message>
    <message>
        <source>存档磁盘已满。未写完的文件已删除；请释放空间后再次导入。</source>
        <translation>Đĩa lưu trữ đã đầy. Tệp đang ghi dở đã bị xóa; hãy giải phóng dung lượng rồi nhập lại.</translation>
    </message>
    <message>
        <source>部分文件未能导入（复制时被更改或无法读取），其余文件已校验。详情见下方。</source>
        <translation>Một số tệp chưa được nhập (bị thay đổi khi sao chép hoặc không đọc được); các tệp khác đã được kiểm tra. Chi tiết bên dưới.</translation>
    </message>
    <message>
        <source>导入失败。详情见下方，也已写入日志。</source>
        <translation>Nhập thất bại. Chi tiết bên dưới, cũng đã ghi vào nhật ký.</translation>
    </message>
    <message>
        <source>已复制：%1（%2）</source>
        <translation>Đã sao chép: %1 (%2)</translation>
    </message>
    <message>
        <source>已在存档中：%1</source>
        <translation>Đã có trong kho lưu trữ: %1</translation>
    </message>
    <message>
        <source>存档中有同名的其他文件，另名保存：%1</source>
        <translation>Lưu với tên khác (kho đã có tệp khác cùng tên): %1</translation>
    </message>
    <message>
        <source>受保护（事件、锁定）：%1</source>
        <translation>Được bảo vệ (sự kiện, khóa): %1</translation>
    </message>
    <message>
        <source>未能导入：%1</source>
        <translation>Không nhập được: %1</translation>
    </message>
    <message>
        <source>已从存储卡删除：%1</source>
        <translation>Đã xóa khỏi thẻ: %1</translation>
    </message>
    <message>
        <source>未能从存储卡删除：%1</source>
        <translation>Không xóa được khỏi thẻ: %1</translation>
    </message>
    <message>
        <source>证据导出文件夹，未导入：%1</source>
        <translation>Thư mục xuất bằng chứng, không nhập: %1</translation>
    </message>
    <message>
        <source>存档中的副本已损坏，已另存并以存储卡上的副本替换：%1</source>
        <translation>Bản sao bị hỏng trong kho lưu trữ (giữ riêng và thay bằng bản trên thẻ): %1</translation>
    </message>
    <message>
        <source>存档中丢失的文件，已重新复制：%1</source>
        <translation>Tệp đã mất khỏi kho lưu trữ, đã sao chép lại: %1</translation>
    </message>
    <message>
        <source>曾被清理移出存档，留在存储卡上，未再复制：%1</source>
        <translation>Đã bị dọn khỏi kho lưu trữ trước đó, để lại trên thẻ, không sao chép lại: %1</translation>
    </message>
    <message>
        <source>其中照片：%1</source>
        <translation>Trong đó ảnh: %1</translation>
    </message>
    <message>
        <source>其中相机的其他文件：%1</source>
        <translation>Trong đó tệp khác của camera: %1</translation>
    </message>
    <message>
        <source>电脑留在存储卡上的文件，未导入：%1</source>
        <translation>Tệp do máy tính để lại trên thẻ, không nhập: %1</translation>
    </message>
    <message>
        <source>相机名称</source>
        <translation>Tên camera</translation>
    </message>
    <message>
        <source>留空则用这张存储卡记住的名称或卷标</source>
        <translation>Để trống: tên đã nhớ cho thẻ này, hoặc nhãn của thẻ</translation>
    </message>
    <message>
        <source>存档中这台相机的文件夹名称。填写一次即可：这张存储卡以后会沿用它。</source>
        <translation>Tên thư mục của camera này trong kho lưu trữ. Chỉ cần nhập một lần: thẻ này sẽ dùng tên đó về sau.</translation>
    </message>
    <message>
        <source>“%1”不能用作文件夹的名称，请换一个相机名称。</source>
        <translation>“%1” không thể dùng làm tên thư mục: hãy chọn tên camera khác.</translation>
    </message>
    <message>
        <source>相机文件夹：%1</source>
        <translation>Thư mục camera: %1</translation>
    </message>
</context>
<context>
    <name>LuArchiveCheckDialog</name>
    <message>
        <source>关闭</source>
        <translation>Đóng</translation>
    </message>
    <message>
        <source>检查存档</source>
        <translation>Kiểm tra kho lưu trữ</translation>
    </message>
    <message>
        <source>存档文件夹</source>
        <translation>Thư mục lưu trữ</translation>
    </message>
    <message>
        <source>逐个读取导入的文件，并与导入时校验的 SHA-256 比对。损坏或丢失的文件会在资料库中标出其行程。</source>
        <translation>Đọc từng tệp đã nhập và so sánh với SHA-256 đã xác minh khi nhập. Chuyến đi có tệp bị hỏng hoặc bị mất sẽ được đánh dấu trong thư viện.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>正在准备检查…</source>
        <translation>Đang chuẩn bị kiểm tra…</translation>
    </message>
    <message>
        <source>正在停止…</source>
        <translation>Đang dừng…</translation>
    </message>
    <message>
        <source>%1 / %2 个文件，%3 / %4</source>
        <translation>%1 / %2 tệp, %3 / %4</translation>
    </message>
    <message>
        <source>，%1 MB/s</source>
        <translation>, %1 MB/s</translation>
    </message>
    <message>
        <source>，剩余 %1</source>
        <translation>, còn %1</translation>
    </message>
    <message>
        <source>完好</source>
        <translation>nguyên vẹn</translation>
    </message>
    <message>
        <source>已损坏</source>
        <translation>bị hỏng</translation>
    </message>
    <message>
        <source>丢失</source>
        <translation>bị mất</translation>
    </message>
    <message>
        <source>无法读取</source>
        <translation>không đọc được</translation>
    </message>
    <message>
        <source>未经导入</source>
        <translation>chưa nhập</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>检查完成：有文件与导入时校验的内容不符，见下方。损坏或丢失的文件已在资料库中标出其行程。</source>
        <translation>Kiểm tra xong: có tệp không còn như lúc nhập đã xác minh, xem bên dưới. Chuyến đi có tệp bị hỏng hoặc bị mất đã được đánh dấu trong thư viện.</translation>
    </message>
    <message numerus="yes">
        <source>检查完成：%n 个导入的文件都与导入时校验的内容一致。</source>
        <translation>
            <numerusform>Kiểm tra xong: cả %n tệp đã nhập đều khớp với nội dung đã xác minh khi nhập.</numerusform>
        </translation>
    </message>
    <message>
        <source>检查已停止。下次检查会从这里继续。</source>
        <translation>Đã dừng kiểm tra. Lần kiểm tra sau sẽ tiếp tục từ đây.</translation>
    </message>
    <message>
        <source>找不到存档文件夹。请在设置中选择存档文件夹，或连接它所在的磁盘。</source>
        <translation>Không tìm thấy thư mục lưu trữ. Hãy chọn thư mục lưu trữ trong cài đặt hoặc kết nối ổ đĩa chứa nó.</translation>
    </message>
    <message>
        <source>存档文件夹中没有导入记录，无从比对。这是存档文件夹吗？它所在的磁盘或网络共享已挂载吗？</source>
        <translation>Thư mục lưu trữ không có bản ghi nhập nào nên không có gì để so sánh. Đây có phải là thư mục lưu trữ không? Ổ đĩa hoặc thư mục chia sẻ mạng của nó đã được gắn chưa?</translation>
    </message>
    <message numerus="yes">
        <source>…另有 %n 个</source>
        <translation>
            <numerusform>…và %n tệp khác</numerusform>
        </translation>
    </message>
    <message>
        <source>无法记住检查的进度：停止后下次将从头开始。</source>
        <translation>Không thể ghi nhớ tiến độ kiểm tra: nếu dừng, lần sau sẽ kiểm tra lại từ đầu.</translation>
    </message>
    <message>
        <source>继续检查</source>
        <translation>Tiếp tục kiểm tra</translation>
    </message>
    <message>
        <source>再次检查</source>
        <translation>Kiểm tra lại</translation>
    </message>
    <message>
        <source>完好：%1</source>
        <translation>Nguyên vẹn: %1</translation>
    </message>
    <message>
        <source>已损坏：%1</source>
        <translation>Bị hỏng: %1</translation>
    </message>
    <message>
        <source>丢失：%1</source>
        <translation>Bị mất: %1</translation>
    </message>
    <message>
        <source>无法读取：%1</source>
        <translation>Không đọc được: %1</translation>
    </message>
    <message>
        <source>未经导入（无从比对）：%1</source>
        <translation>Chưa nhập (không có gì để so sánh): %1</translation>
    </message>
    <message>
        <source>沿用上次停止的检查的结果：%1</source>
        <translation>Theo kết quả của lần kiểm tra đã dừng: %1</translation>
    </message>
    <message>
        <source>尚未检查：%1</source>
        <translation>Chưa kiểm tra: %1</translation>
    </message>
    <message>
        <source>读取 %1，用时 %2</source>
        <translation>Đã đọc %1 trong %2</translation>
    </message>
</context>
<context>
    <name>LuArchiveCheckActions</name>
    <message>
        <source>录像已损坏</source>
        <translation>Bản ghi bị hỏng</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>上次检查存档时发现这段录像已损坏，它的内容与导入时校验的不同：
%1
仍要播放吗？</source>
        <translation>Lần kiểm tra kho lưu trữ gần nhất phát hiện bản ghi này bị hỏng: nội dung khác với lúc nhập đã xác minh.
%1
Vẫn phát?</translation>
    </message>
    <message>
        <source>上次检查存档时发现要导出的录像已损坏，它们的内容与导入时校验的不同：
%1
仍要导出吗？</source>
        <translation>Lần kiểm tra kho lưu trữ gần nhất phát hiện các bản ghi cần xuất bị hỏng: nội dung khác với lúc nhập đã xác minh.
%1
Vẫn xuất?</translation>
    </message>
    <message>
        <source>仍要播放</source>
        <translation>Vẫn phát</translation>
    </message>
    <message>
        <source>仍要导出</source>
        <translation>Vẫn xuất</translation>
    </message>
</context>
<context>
    <name>LuCardOfferBar</name>
    <message>
        <source>导入</source>
        <translation>Nhập</translation>
    </message>
    <message>
        <source>以后再说</source>
        <translation>Để sau</translation>
    </message>
</context>
<context>
    <name>LuCardOffers</name>
    <message numerus="yes">
        <source>从 %1 导入 %n 个新录像？</source>
        <translation>
            <numerusform>Nhập %n bản ghi mới từ %1?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>从 %1 导入 %n 个新文件？</source>
        <translation>
            <numerusform>Nhập %n tệp mới từ %1?</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 已全部在存档中。</source>
        <translation>%1 đã có đầy đủ trong kho lưu trữ.</translation>
    </message>
    <message>
        <source>%1 上没有新文件：其余文件已在存档中，或曾被清理移出存档（仍留在卡上）。</source>
        <translation>Không có gì mới trên %1: các tệp khác đã có trong kho lưu trữ, hoặc đã bị dọn khỏi kho trước đó (vẫn còn trên thẻ).</translation>
    </message>
    <message>
        <source>正在导入 %1 中的新文件。</source>
        <translation>Đang nhập các tệp mới từ %1.</translation>
    </message>
    <message>
        <source>另一项导入正在进行：等它结束后再点“导入”。</source>
        <translation>Một lần nhập khác đang chạy: hãy chọn Nhập khi nó kết thúc.</translation>
    </message>
</context>
<context>
    <name>LuPruneActions</name>
    <message numerus="yes">
        <source>已按规则将 %n 个旧行程移到废纸篓（%1）。</source>
        <translation>
            <numerusform>Theo quy tắc, %n chuyến đi cũ đã được chuyển vào thùng rác (%1).</numerusform>
        </translation>
    </message>
    <message>
        <source>未能按规则让旧行程全部离开存档：%1</source>
        <translation>Không thể bỏ hết các chuyến đi cũ theo quy tắc: %1</translation>
    </message>
</context>
<context>
    <name>LuArchiveRules</name>
    <message>
        <source>插入存储卡：</source>
        <translation>Khi cắm thẻ:</translation>
    </message>
    <message>
        <source>旧行程：</source>
        <translation>Chuyến đi cũ:</translation>
    </message>
    <message>
        <source>询问是否导入</source>
        <translation>Hỏi trước khi nhập</translation>
    </message>
    <message>
        <source>直接导入</source>
        <translation>Nhập không cần hỏi</translation>
    </message>
    <message>
        <source>全部保留</source>
        <translation>Giữ tất cả</translation>
    </message>
    <message>
        <source>保留最近的天数</source>
        <translation>Giữ những ngày gần nhất</translation>
    </message>
    <message>
        <source>存档大小上限</source>
        <translation>Giới hạn dung lượng kho</translation>
    </message>
    <message>
        <source> 天</source>
        <translation> ngày</translation>
    </message>
    <message>
        <source>超出规则的旧行程整段移到废纸篓，从最旧的开始；受保护、有事件或已导出为证据的行程永远保留。</source>
        <translation>Các chuyến đi cũ vượt quy tắc được chuyển nguyên chuyến vào thùng rác, cũ nhất trước; chuyến được bảo vệ, có sự kiện hoặc đã xuất làm bằng chứng luôn được giữ.</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Áp dụng</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>正在计算此规则现在会移走的行程…</source>
        <translation>Đang tính những chuyến đi quy tắc này sẽ bỏ ngay bây giờ…</translation>
    </message>
    <message>
        <source>无法试算此规则：%1</source>
        <translation>Không thể thử quy tắc này: %1</translation>
    </message>
    <message>
        <source>按此规则，现在没有行程要移走。</source>
        <translation>Theo quy tắc này, hiện không có chuyến đi nào bị bỏ.</translation>
    </message>
    <message numerus="yes">
        <source>按此规则，现在有 %n 个行程（%1）会移到废纸篓。</source>
        <translation>
            <numerusform>Theo quy tắc này, %n chuyến đi (%1) sẽ được chuyển vào thùng rác ngay.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LuMapFile</name>
    <message>
        <source>不支持此地图文件的版本或压缩方式</source>
        <translation>Không hỗ trợ phiên bản hoặc kiểu nén của tệp bản đồ này</translation>
    </message>
    <message>
        <source>地图文件已损坏</source>
        <translation>Tệp bản đồ bị hỏng</translation>
    </message>
    <message>
        <source>不是地图文件（需要 PMTiles 或 MBTiles）</source>
        <translation>Không phải tệp bản đồ (cần PMTiles hoặc MBTiles)</translation>
    </message>
    <message>
        <source>文件是空的，没有地图</source>
        <translation>Tệp trống, không có bản đồ</translation>
    </message>
    <message>
        <source>文件无法读取</source>
        <translation>Không đọc được tệp</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>Tệp không tồn tại</translation>
    </message>
</context>
<context>
    <name>LuMapSourcesDialog</name>
    <message>
        <source>选择地图文件</source>
        <translation>Chọn tệp bản đồ</translation>
    </message>
    <message>
        <source>%1 — 未使用：%2</source>
        <translation>%1 — không dùng: %2</translation>
    </message>
    <message>
        <source>没有网络时，地图画在内置的世界地图和这些文件上。</source>
        <translation>Khi không có mạng, bản đồ được vẽ trên bản đồ thế giới có sẵn và các tệp này.</translation>
    </message>
    <message>
        <source>已看过的在线地图保留：</source>
        <translation>Giữ ô bản đồ trực tuyến đã xem, tối đa:</translation>
    </message>
    <message>
        <source>从不使用网络加载地图</source>
        <translation>Không bao giờ dùng mạng cho bản đồ</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Gỡ bỏ</translation>
    </message>
    <message>
        <source>添加…</source>
        <translation>Thêm…</translation>
    </message>
    <message>
        <source>地图文件（PMTiles 或 MBTiles），最详细的画在最上面：</source>
        <translation>Tệp bản đồ (PMTiles hoặc MBTiles), tệp chi tiết nhất vẽ trên cùng:</translation>
    </message>
    <message>
        <source>离线地图</source>
        <translation>Bản đồ ngoại tuyến</translation>
    </message>
    <message>
        <source>地图文件 (*.pmtiles *.mbtiles);;所有文件 (*)</source>
        <translation>Tệp bản đồ (*.pmtiles *.mbtiles);;Tất cả tệp (*)</translation>
    </message>
</context>
<context>
    <name>LuShareOverlay</name>
    <message>
        <source>无轨迹</source>
        <translation>Không có hành trình</translation>
    </message>
</context>
<context>
    <name>LuShareDialog</name>
    <message>
        <source>前路</source>
        <translation>Trước</translation>
    </message>
    <message>
        <source>后路</source>
        <translation>Sau</translation>
    </message>
    <message>
        <source>车内</source>
        <translation>Trong xe</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Tốc độ</translation>
    </message>
    <message>
        <source>速度表</source>
        <translation>Đồng hồ tốc độ</translation>
    </message>
    <message>
        <source>日期时间</source>
        <translation>Ngày giờ</translation>
    </message>
    <message>
        <source>坐标</source>
        <translation>Tọa độ</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Hướng</translation>
    </message>
    <message>
        <source>G 值</source>
        <translation>Gia tốc G</translation>
    </message>
    <message>
        <source>路线图</source>
        <translation>Bản đồ lộ trình</translation>
    </message>
    <message>
        <source>分享视频</source>
        <translation>Chia sẻ video</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>Duyệt…</translation>
    </message>
    <message>
        <source>前路大画面，其他小窗</source>
        <translation>Trước lớn, các kênh khác ở ô nhỏ</translation>
    </message>
    <message>
        <source>并排</source>
        <translation>Cạnh nhau</translation>
    </message>
    <message>
        <source>原始尺寸</source>
        <translation>Kích thước gốc</translation>
    </message>
    <message>
        <source>角落</source>
        <translation>Góc</translation>
    </message>
    <message>
        <source>底部横条</source>
        <translation>Thanh dưới cùng</translation>
    </message>
    <message>
        <source>布局文件…</source>
        <translation>Tệp bố cục…</translation>
    </message>
    <message>
        <source>静音（不含车内对话）</source>
        <translation>Tắt tiếng (không kèm trò chuyện trong xe)</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Bắt đầu</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Đóng</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>保存为：</source>
        <translation>Lưu thành:</translation>
    </message>
    <message>
        <source>画面：</source>
        <translation>Hình ảnh:</translation>
    </message>
    <message>
        <source>尺寸：</source>
        <translation>Kích thước:</translation>
    </message>
    <message>
        <source>布局：</source>
        <translation>Bố cục:</translation>
    </message>
    <message>
        <source>无法读取布局文件：%1</source>
        <translation>Không dùng được tệp bố cục: %1</translation>
    </message>
    <message>
        <source>正在生成预览…</source>
        <translation>Đang tạo bản xem trước…</translation>
    </message>
    <message>
        <source>无法预览：%1</source>
        <translation>Không xem trước được: %1</translation>
    </message>
    <message>
        <source>无法写入该文件夹：%1</source>
        <translation>Không ghi được vào thư mục này: %1</translation>
    </message>
    <message>
        <source>%1/%2 帧，%3 帧/秒，剩余 %4</source>
        <translation>%1/%2 khung hình, %3 khung/giây, còn %4</translation>
    </message>
    <message>
        <source>已保存：%1</source>
        <translation>Đã lưu: %1</translation>
    </message>
    <message>
        <source>已取消，未留下文件。</source>
        <translation>Đã hủy; không để lại tệp nào.</translation>
    </message>
    <message>
        <source>失败：%1</source>
        <translation>Thất bại: %1</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>ổ đĩa đã đầy</translation>
    </message>
    <message>
        <source>模糊</source>
        <translation>Làm mờ</translation>
    </message>
    <message>
        <source>马赛克</source>
        <translation>Khảm điểm ảnh</translation>
    </message>
    <message>
        <source>色块</source>
        <translation>Khối đặc</translation>
    </message>
    <message>
        <source>遮挡 %1 个区域：</source>
        <translation>Che %1 vùng:</translation>
    </message>
    <message>
        <source>视频已保存，但无法写入区域文件 %1：%2</source>
        <translation>Đã lưu video, nhưng không ghi được tệp vùng %1: %2</translation>
    </message>
</context>
<context>
    <name>LuRedactionPanel</name>
    <message>
        <source>画框</source>
        <translation>Vẽ khung</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Xóa</translation>
    </message>
    <message>
        <source>分割</source>
        <translation>Tách</translation>
    </message>
    <message>
        <source>在此帧结束</source>
        <translation>Kết thúc tại khung này</translation>
    </message>
    <message>
        <source>接受</source>
        <translation>Chấp nhận</translation>
    </message>
    <message>
        <source>拒绝</source>
        <translation>Từ chối</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Xác nhận</translation>
    </message>
    <message>
        <source>上一处待查</source>
        <translation>Chỗ cần kiểm tra trước</translation>
    </message>
    <message>
        <source>下一处待查</source>
        <translation>Chỗ cần kiểm tra sau</translation>
    </message>
    <message>
        <source>预览遮挡</source>
        <translation>Xem trước phần che</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Hoàn tác</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Làm lại</translation>
    </message>
    <message>
        <source>跟踪</source>
        <translation>Theo dõi</translation>
    </message>
    <message>
        <source>查找人脸和车牌</source>
        <translation>Tìm khuôn mặt và biển số</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Xong</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>第 %1 帧</source>
        <translation>Khung %1</translation>
    </message>
    <message>
        <source>模型…</source>
        <translation>Mô hình…</translation>
    </message>
    <message>
        <source>YuNet 人脸模型…</source>
        <translation>Mô hình khuôn mặt YuNet…</translation>
    </message>
    <message>
        <source>文字检测模型…</source>
        <translation>Mô hình phát hiện chữ…</translation>
    </message>
    <message>
        <source>不使用模型文件</source>
        <translation>Không dùng tệp mô hình</translation>
    </message>
</context>
<context>
    <name>LuRedactionMode</name>
    <message>
        <source>正在跟踪…</source>
        <translation>Đang theo dõi…</translation>
    </message>
    <message>
        <source>正在查找人脸和车牌…</source>
        <translation>Đang tìm khuôn mặt và biển số…</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Đã hủy</translation>
    </message>
    <message>
        <source>失败：%1</source>
        <translation>Thất bại: %1</translation>
    </message>
    <message>
        <source>已跟踪；%1 处需要检查</source>
        <translation>Đã theo dõi; %1 chỗ cần kiểm tra</translation>
    </message>
    <message>
        <source>已跟踪</source>
        <translation>Đã theo dõi</translation>
    </message>
    <message>
        <source>找到 %1 个建议区域：请逐个接受或拒绝</source>
        <translation>Tìm thấy %1 vùng gợi ý: hãy chấp nhận hoặc từ chối từng vùng</translation>
    </message>
    <message>
        <source>所有文件</source>
        <translation>Tất cả tệp</translation>
    </message>
    <message>
        <source>已采用模型文件：%1</source>
        <translation>Đang dùng tệp mô hình: %1</translation>
    </message>
    <message>
        <source>已拒绝模型文件 %1：它不是所需的模型（详情见日志）</source>
        <translation>Đã từ chối tệp mô hình %1: không phải mô hình cần dùng (chi tiết trong nhật ký)</translation>
    </message>
</context>
</TS>
