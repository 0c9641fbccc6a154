<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="zh_CN">
<context>
    <name>RovixMainWidget</name>
    <message>
        <source>下一帧</source>
        <translation>Следующий кадр</translation>
    </message>
    <message>
        <source>上一帧</source>
        <translation>Предыдущий кадр</translation>
    </message>
    <message>
        <source>通道偏移…</source>
        <translation>Сдвиг каналов…</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;静音&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Без звука&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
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
        <translation>Предыдущая</translation>
    </message>
    <message>
        <source>下一个</source>
        <translation>Следующая</translation>
    </message>
    <message>
        <source>保持画面比例</source>
        <translation>Сохранять пропорции</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>全屏</source>
        <translation>Во весь экран</translation>
    </message>
    <message>
        <source>全屏播放</source>
        <translation>Воспроизвести во весь экран</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>当前纬度</source>
        <translation>Широта</translation>
    </message>
    <message>
        <source>当前经度</source>
        <translation>Долгота</translation>
    </message>
    <message>
        <source>录像时长</source>
        <translation>Длительность</translation>
    </message>
    <message>
        <source>快放</source>
        <translation>Быстро</translation>
    </message>
    <message>
        <source>快放(较快)</source>
        <translation>Быстрее</translation>
    </message>
    <message>
        <source>快放(非常快)</source>
        <translation>Очень быстро</translation>
    </message>
    <message>
        <source>慢放</source>
        <translation>Медленно</translation>
    </message>
    <message>
        <source>慢放(较慢)</source>
        <translation>Медленнее</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Открыть файл</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>Открыть папку</translation>
    </message>
    <message>
        <source>抓拍图片</source>
        <translation>Снимок кадра</translation>
    </message>
    <message>
        <source>拍照</source>
        <translation>Сделать снимок</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Уведомление</translation>
    </message>
    <message>
        <source>播放/暂停</source>
        <translation>Воспроизведение/пауза</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Увеличить</translation>
    </message>
    <message>
        <source>文件大小</source>
        <translation>Размер файла</translation>
    </message>
    <message>
        <source>普通速度</source>
        <translation>Обычная скорость</translation>
    </message>
    <message>
        <source>最大速度</source>
        <translation>Макс. скорость</translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation>Добавить файлы</translation>
    </message>
    <message>
        <source>确定要清空文件列表？</source>
        <translation>Очистить список файлов?</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Уменьшить</translation>
    </message>
    <message>
        <source>铺满屏幕</source>
        <translation>Растянуть на весь экран</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>Без звука</translation>
    </message>
    <message>
        <source>从头播放此行程</source>
        <translation>Воспроизвести поездку с начала</translation>
    </message>
    <message>
        <source>播放此文件</source>
        <translation>Воспроизвести этот файл</translation>
    </message>
    <message>
        <source>录像时钟…</source>
        <translation>Часы регистратора…</translation>
    </message>
    <message>
        <source>行程</source>
        <translation>поездки</translation>
    </message>
    <message>
        <source>所选录像</source>
        <translation>выбранных записей</translation>
    </message>
    <message>
        <source>导出%1路线为 %2…</source>
        <translation>Экспорт маршрута %1 в %2…</translation>
    </message>
    <message>
        <source>导出路线</source>
        <translation>Экспорт маршрута</translation>
    </message>
    <message>
        <source>无法写入文件：%1</source>
        <translation>Не удаётся записать файл: %1</translation>
    </message>
    <message>
        <source>设置入点 (I)</source>
        <translation>Поставить начало (I)</translation>
    </message>
    <message>
        <source>设置出点 (O)</source>
        <translation>Поставить конец (O)</translation>
    </message>
    <message>
        <source>清除标记</source>
        <translation>Убрать отметки</translation>
    </message>
    <message>
        <source>导出证据…</source>
        <translation>Экспорт доказательств…</translation>
    </message>
    <message>
        <source>%1 – %2，时长 %3，%4 路，%5 段录像</source>
        <translation>%1 – %2, длительность %3, каналов: %4, записей: %5</translation>
    </message>
    <message>
        <source>画面排列 (P)</source>
        <translation>Расположение (P)</translation>
    </message>
    <message>
        <source>全部画面</source>
        <translation>Все изображения</translation>
    </message>
    <message>
        <source>两个画面并排</source>
        <translation>Два изображения рядом</translation>
    </message>
    <message>
        <source>仅画面 1</source>
        <translation>Только изображение 1</translation>
    </message>
    <message>
        <source>仅画面 2</source>
        <translation>Только изображение 2</translation>
    </message>
    <message>
        <source>仅画面 3</source>
        <translation>Только изображение 3</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>Записи</translation>
    </message>
    <message>
        <source>所有文件</source>
        <translation>Все файлы</translation>
    </message>
    <message>
        <source>不存在</source>
        <translation>не найден</translation>
    </message>
    <message>
        <source>不是录像</source>
        <translation>не запись</translation>
    </message>
    <message>
        <source>证据导出</source>
        <translation>экспорт доказательств</translation>
    </message>
    <message>
        <source>%1 个文件未加入：%2</source>
        <translation>Не добавлено файлов: %1 — %2</translation>
    </message>
    <message>
        <source>无法启动视频播放组件 (libmpv)，录像无法播放。请重新安装本程序。详情：%1</source>
        <translation>Не удаётся запустить видеокомпонент (libmpv), записи не воспроизводятся. Переустановите программу. Подробности: %1</translation>
    </message>
    <message>
        <source>文件已不存在</source>
        <translation>файла больше нет</translation>
    </message>
    <message>
        <source>不是视频文件</source>
        <translation>это не видеофайл</translation>
    </message>
    <message>
        <source>文件已损坏（录制时可能断电）</source>
        <translation>файл повреждён (возможно, пропало питание при записи)</translation>
    </message>
    <message>
        <source>无法读取文件</source>
        <translation>файл не читается</translation>
    </message>
    <message>
        <source>播放器无法解码此文件</source>
        <translation>проигрыватель не может его декодировать</translation>
    </message>
    <message>
        <source>已拍照，保存在 %1</source>
        <translation>Снимок сохранён в %1</translation>
    </message>
    <message>
        <source>拍照失败：无法写入 %1（%2）</source>
        <translation>Снимок не сделан: нельзя записать в %1 (%2)</translation>
    </message>
    <message>
        <source>此行程没有标记范围：请用 I 和 O 设置入点和出点。</source>
        <translation>В этой поездке нет отмеченного отрезка: задайте начало и конец клавишами I и O.</translation>
    </message>
    <message>
        <source>出点必须在入点之后。</source>
        <translation>Конец должен быть после начала.</translation>
    </message>
    <message>
        <source>标记的范围内没有录像。</source>
        <translation>В отмеченном отрезке нет записей.</translation>
    </message>
    <message>
        <source>范围内有一段录像缺少主通道的文件。</source>
        <translation>У записи в отрезке нет файла основного канала.</translation>
    </message>
    <message>
        <source>此行程已不在列表中。</source>
        <translation>Этой поездки больше нет в списке.</translation>
    </message>
    <message>
        <source>无法导出证据：%1</source>
        <translation>Не удаётся экспортировать доказательства: %1</translation>
    </message>
    <message>
        <source>地图页面无法加载，路线和位置暂不显示。详情见日志。</source>
        <translation>Страница карты не загружается: маршрут и положение не показаны. Подробности в журнале.</translation>
    </message>
    <message>
        <source>拍照失败：无法创建文件夹 %1</source>
        <translation>Снимок не сделан: нельзя создать папку %1</translation>
    </message>
    <message>
        <source>无法播放 %1：%2</source>
        <translation>Не удаётся воспроизвести %1: %2</translation>
    </message>
    <message>
        <source>已跳过无法播放的 %1：%2</source>
        <translation>Пропущен файл %1, его нельзя воспроизвести: %2</translation>
    </message>
    <message>
        <source>打开文件…</source>
        <translation>Открыть файлы…</translation>
    </message>
    <message>
        <source>打开文件夹…</source>
        <translation>Открыть папку…</translation>
    </message>
    <message>
        <source>最近的文件夹</source>
        <translation>Недавние папки</translation>
    </message>
    <message>
        <source>资料库</source>
        <translation>Библиотека</translation>
    </message>
    <message>
        <source>导入存储卡…</source>
        <translation>Импорт карты…</translation>
    </message>
    <message>
        <source>检查存档…</source>
        <translation>Проверить архив…</translation>
    </message>
    <message numerus="yes">
        <source>已跳过 %n 个无法播放的文件：%1</source>
        <translation>
            <numerusform>Пропущен %n файл, который нельзя воспроизвести: %1</numerusform>
            <numerusform>Пропущено %n файла, которые нельзя воспроизвести: %1</numerusform>
            <numerusform>Пропущено %n файлов, которые нельзя воспроизвести: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>这 %n 个文件都无法播放。</source>
        <translation>
            <numerusform>Ни один из этих %n файла нельзя воспроизвести.</numerusform>
            <numerusform>Ни один из этих %n файлов нельзя воспроизвести.</numerusform>
            <numerusform>Ни один из этих %n файлов нельзя воспроизвести.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>连续 %n 个录像无法播放，已停止播放。</source>
        <translation>
            <numerusform>%n запись подряд не удалось воспроизвести; воспроизведение остановлено.</numerusform>
            <numerusform>%n записи подряд не удалось воспроизвести; воспроизведение остановлено.</numerusform>
            <numerusform>%n записей подряд не удалось воспроизвести; воспроизведение остановлено.</numerusform>
        </translation>
    </message>
    <message>
        <source>正在读取录像：%1 / %2</source>
        <translation>Чтение записей: %1 / %2</translation>
    </message>
    <message>
        <source>分享视频…</source>
        <translation>Поделиться видео…</translation>
    </message>
    <message>
        <source>无法分享视频：%1</source>
        <translation>Видео нельзя поделиться: %1</translation>
    </message>
    <message>
        <source>%1 – %2，时长 %3</source>
        <translation>%1 – %2, длительность %3</translation>
    </message>
    <message>
        <source>遮挡路人…</source>
        <translation>Скрыть посторонних…</translation>
    </message>
    <message>
        <source>无法遮挡路人：%1</source>
        <translation>Не удаётся скрыть посторонних: %1</translation>
    </message>
    <message>
        <source>无法读取所选范围的录像</source>
        <translation>записи отмеченного диапазона не читаются</translation>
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
        <translation>Широта</translation>
    </message>
    <message>
        <source>海 拔</source>
        <translation>Высота</translation>
    </message>
    <message>
        <source>经 度</source>
        <translation>Долгота</translation>
    </message>
</context>
<context>
    <name>HWAlertDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>LuAppSettingDialog</name>
    <message>
        <source>地图文件…</source>
        <translation>Файлы карт…</translation>
    </message>
    <message>
        <source>离线地图：</source>
        <translation>Офлайн-карта:</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Английский</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>Японский</translation>
    </message>
    <message>
        <source>OpenStreetMap</source>
        <translation>OpenStreetMap</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation>Вьетнамский</translation>
    </message>
    <message>
        <source>地图选择：</source>
        <translation>Карта:</translation>
    </message>
    <message>
        <source>抓拍路径</source>
        <translation>Папка для снимков</translation>
    </message>
    <message>
        <source>抓拍路径：</source>
        <translation>Папка снимков:</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Обзор</translation>
    </message>
    <message>
        <source>百度地图</source>
        <translation>Карты Baidu</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>Китайский (упрощённый)</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>记录仪支持重力感应</source>
        <translation>Регистратор с G-датчиком</translation>
    </message>
    <message>
        <source>记录仪没有重力感应</source>
        <translation>Регистратор без G-датчика</translation>
    </message>
    <message>
        <source>语言设置：</source>
        <translation>Язык:</translation>
    </message>
    <message>
        <source>谷歌地图</source>
        <translation>Карты Google</translation>
    </message>
    <message>
        <source>速度单位：</source>
        <translation>Единицы скорости:</translation>
    </message>
    <message>
        <source>重力感应：</source>
        <translation>G-датчик:</translation>
    </message>
    <message>
        <source>存档文件夹：</source>
        <translation>Папка архива:</translation>
    </message>
    <message>
        <source>更改…</source>
        <translation>Сменить…</translation>
    </message>
    <message>
        <source>存档文件夹</source>
        <translation>Папка архива</translation>
    </message>
    <message>
        <source>资料库：</source>
        <translation>Библиотека:</translation>
    </message>
    <message>
        <source>本机</source>
        <translation>Этот компьютер</translation>
    </message>
    <message>
        <source>办公室服务器</source>
        <translation>Сервер офиса</translation>
    </message>
    <message>
        <source>服务器的名称，例如 postgresql://主机/数据库 或 service=名称。密码放在 ~/.pgpass 中，不写在这里。</source>
        <translation>Имя сервера, например postgresql://хост/база или service=имя. Пароль хранится в ~/.pgpass, а не здесь.</translation>
    </message>
    <message>
        <source>这不是服务器的名称：请写 postgresql://主机/数据库 或 service=名称。</source>
        <translation>Это не имя сервера: укажите postgresql://хост/база или service=имя.</translation>
    </message>
    <message>
        <source>灰色的地图需要地图密钥，此版本没有</source>
        <translation>Серым — карты, которым нужен ключ (его нет)</translation>
    </message>
</context>
<context>
    <name>LuCoverWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>还没有录像。

用打开按钮 (Ctrl+N) 添加录像文件，
用 Ctrl+Shift+N 打开整个文件夹（例如记录仪的存储卡），
或把文件、文件夹拖到窗口上。</source>
        <translation>Записей пока нет.

Добавьте файлы записей кнопкой открытия (Ctrl+N),
целую папку, например карту видеорегистратора, — Ctrl+Shift+N,
или перетащите файлы и папки в окно.</translation>
    </message>
</context>
<context>
    <name>LuUpdateNotice</name>
    <message>
        <source>Need update application, pls contact productor</source>
        <translation>Эту версию нужно обновить. Обратитесь к производителю.</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Уведомление</translation>
    </message>
</context>
<context>
    <name>LuChannelOffsetDialog</name>
    <message>
        <source>关闭</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>前路</source>
        <translation>Передняя</translation>
    </message>
    <message>
        <source>后路</source>
        <translation>Задняя</translation>
    </message>
    <message>
        <source>车内</source>
        <translation>Салон</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>通道偏移</source>
        <translation>Сдвиг каналов</translation>
    </message>
    <message>
        <source>正值使该通道的画面晚于其时间戳显示，单位为帧。</source>
        <translation>Положительное значение показывает кадры этого канала позже, чем указывает его метка времени (в кадрах).</translation>
    </message>
    <message>
        <source>帧</source>
        <translation>кадр.</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Сбросить</translation>
    </message>
</context>
<context>
    <name>HWDeviceTreeView</name>
    <message>
        <source>正在读取轨迹…</source>
        <translation>Чтение трека…</translation>
    </message>
    <message numerus="yes">
        <source>轨迹：%n 个点</source>
        <translation>
            <numerusform>Трек: %n точка</numerusform>
            <numerusform>Трек: %n точки</numerusform>
            <numerusform>Трек: %n точек</numerusform>
        </translation>
    </message>
    <message>
        <source>，%1 – %2</source>
        <translation>, %1 – %2</translation>
    </message>
    <message>
        <source>没有轨迹</source>
        <translation>Нет трека</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>файл не найден</translation>
    </message>
    <message>
        <source>不是视频文件</source>
        <translation>не видеофайл</translation>
    </message>
    <message>
        <source>文件已损坏（录像不完整）</source>
        <translation>повреждён (запись оборвана)</translation>
    </message>
    <message>
        <source>无法打开</source>
        <translation>не открывается</translation>
    </message>
    <message>
        <source>无法读取：%1</source>
        <translation>Не читается: %1</translation>
    </message>
</context>
<context>
    <name>HWPlayWidget</name>
    <message>
        <source>无法播放此文件</source>
        <translation>Невозможно воспроизвести этот файл</translation>
    </message>
</context>
<context>
    <name>LuTripListRows</name>
    <message numerus="yes">
        <source>%n 路</source>
        <translation>
            <numerusform>%n канал</numerusform>
            <numerusform>%n канала</numerusform>
            <numerusform>%n каналов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 段录像</source>
        <translation>
            <numerusform>%n запись</numerusform>
            <numerusform>%n записи</numerusform>
            <numerusform>%n записей</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 段录像无法读取</source>
        <translation>
            <numerusform>%n запись не читается</numerusform>
            <numerusform>%n записи не читаются</numerusform>
            <numerusform>%n записей не читаются</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>其中 %n 段无法读取</source>
        <translation>
            <numerusform>из них %n не читается</numerusform>
            <numerusform>из них %n не читаются</numerusform>
            <numerusform>из них %n не читаются</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LuTripClockDialog</name>
    <message>
        <source>无</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>录像时钟</source>
        <translation>Часы регистратора</translation>
    </message>
    <message>
        <source>摄像头</source>
        <translation>Камера</translation>
    </message>
    <message>
        <source>记录仪时钟（文件名）</source>
        <translation>Часы регистратора (имя файла)</translation>
    </message>
    <message>
        <source>文件创建时间</source>
        <translation>Время создания файла</translation>
    </message>
    <message>
        <source>首个 GPS 定位 (UTC)</source>
        <translation>Первая отметка GPS (UTC)</translation>
    </message>
    <message>
        <source>校正会加到该摄像头的所有时间上，例如夏令时切换后慢了一小时，或年份错误。</source>
        <translation>Поправка прибавляется ко всем временам этой камеры: например, час после пропущенного перехода на летнее время или неверный год.</translation>
    </message>
    <message>
        <source>天</source>
        <translation>дн</translation>
    </message>
    <message>
        <source>时</source>
        <translation>ч</translation>
    </message>
    <message>
        <source>分</source>
        <translation>мин</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>с</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>开始时间：%1</source>
        <translation>Начало: %1</translation>
    </message>
</context>
<context>
    <name>LuDialogJob</name>
    <message>
        <source>关闭</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>正在取消…</source>
        <translation>Отмена…</translation>
    </message>
</context>
<context>
    <name>LuExportDialog</name>
    <message>
        <source>每一路视频，原样剪切（不重新编码）</source>
        <translation>Каждый канал, вырезанный как записан (без перекодирования)</translation>
    </message>
    <message>
        <source>各路并排的一个视频（H.264，含时间、速度和位置）</source>
        <translation>Один фильм со всеми каналами рядом (H.264, со временем, скоростью и координатами)</translation>
    </message>
    <message>
        <source>轨迹（GPX 和 CSV）</source>
        <translation>Трек (GPX и CSV)</translation>
    </message>
    <message>
        <source>此范围内拍的照片</source>
        <translation>Снимки, сделанные в этом отрезке</translation>
    </message>
    <message>
        <source>此范围路线的地图图片</source>
        <translation>Снимок карты с маршрутом отрезка</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>导出证据</source>
        <translation>Экспорт доказательств</translation>
    </message>
    <message>
        <source>导出到</source>
        <translation>Куда</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>Обзор…</translation>
    </message>
    <message>
        <source>每个文件都附有 SHA-256 校验值（manifest.json），可用 dravelo-track verify 核对。</source>
        <translation>У каждого файла есть хеш SHA-256 (manifest.json); их проверяет dravelo-track verify.</translation>
    </message>
    <message>
        <source>请选择导出的文件夹。</source>
        <translation>Выберите папку для экспорта.</translation>
    </message>
    <message>
        <source>正在导出…</source>
        <translation>Экспорт…</translation>
    </message>
    <message>
        <source>已导出到 %1</source>
        <translation>Экспортировано в %1</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>Открыть папку</translation>
    </message>
    <message>
        <source>“%1”是文件，不是文件夹。请选择其他位置。</source>
        <translation>«%1» — это файл, а не папка. Выберите другое место.</translation>
    </message>
    <message>
        <source>“%1”中已有文件。每次导出都需要一个新的或空的文件夹。</source>
        <translation>В «%1» уже есть файлы. Для каждого экспорта нужна новая или пустая папка.</translation>
    </message>
    <message>
        <source>无法在“%1”中写入（只读或没有权限）。请选择其他文件夹。</source>
        <translation>Нельзя записать в «%1» (только чтение или нет прав). Выберите другую папку.</translation>
    </message>
    <message>
        <source>正在读取 %1</source>
        <translation>Чтение %1</translation>
    </message>
    <message>
        <source>正在剪切前路视频</source>
        <translation>Нарезка видео передней камеры</translation>
    </message>
    <message>
        <source>正在剪切后路视频</source>
        <translation>Нарезка видео задней камеры</translation>
    </message>
    <message>
        <source>正在剪切车内视频</source>
        <translation>Нарезка видео камеры салона</translation>
    </message>
    <message>
        <source>正在剪切视频</source>
        <translation>Нарезка видео</translation>
    </message>
    <message>
        <source>正在计算 %1 的校验值</source>
        <translation>Вычисление контрольной суммы %1</translation>
    </message>
    <message>
        <source>正在计算原始录像的校验值</source>
        <translation>Вычисление контрольных сумм исходных записей</translation>
    </message>
    <message>
        <source>正在写入 %1</source>
        <translation>Запись %1</translation>
    </message>
    <message>
        <source>正在复制 %1</source>
        <translation>Копирование %1</translation>
    </message>
    <message>
        <source>正在制作并排视频</source>
        <translation>Создание видео с камерами рядом</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Отменено</translation>
    </message>
    <message>
        <source>无法按所选内容导出。请选择一个新的或空的文件夹，并检查标记的范围。</source>
        <translation>Экспорт с выбранными параметрами невозможен. Выберите новую или пустую папку и проверьте отмеченный отрезок.</translation>
    </message>
    <message>
        <source>找不到某个录像文件。请插回存储卡或恢复该文件后重试。</source>
        <translation>Не найдена запись. Вставьте карту памяти обратно или восстановите файл и повторите попытку.</translation>
    </message>
    <message>
        <source>某个录像无法读取。请检查存储卡后重试。</source>
        <translation>Не удаётся прочитать запись. Проверьте карту памяти и повторите попытку.</translation>
    </message>
    <message>
        <source>无法写入导出的文件夹。请选择其他文件夹。</source>
        <translation>Нельзя записать в папку экспорта. Выберите другую папку.</translation>
    </message>
    <message>
        <source>磁盘空间不足。请释放空间或选择其他文件夹。</source>
        <translation>На диске не хватает места. Освободите место или выберите другую папку.</translation>
    </message>
    <message>
        <source>此范围内没有可读取的录像。请标记其他范围。</source>
        <translation>В этом отрезке нет читаемых записей. Отметьте другой отрезок.</translation>
    </message>
    <message>
        <source>导出失败。详情见下方，也已写入日志。</source>
        <translation>Экспорт не удался. Подробности ниже и в журнале.</translation>
    </message>
    <message>
        <source>已跳过损坏的录像：%1 个（见 manifest.json）</source>
        <translation>Пропущено повреждённых записей: %1 (см. manifest.json)</translation>
    </message>
    <message>
        <source>可分享的视频（叠加速度、时间、位置）</source>
        <translation>Видео для отправки, с данными на кадре</translation>
    </message>
</context>
<context>
    <name>LuTripPanel</name>
    <message>
        <source>急刹车 %1 %2/s</source>
        <translation>Резкое торможение %1 %2/с</translation>
    </message>
    <message>
        <source>急加速 +%1 %2/s</source>
        <translation>Резкий разгон +%1 %2/с</translation>
    </message>
    <message>
        <source>碰撞 %1 g</source>
        <translation>Удар %1 g</translation>
    </message>
    <message>
        <source>路线：已读取 %1/%2 段录像</source>
        <translation>Маршрут: прочитано %1 из %2 записей</translation>
    </message>
    <message numerus="yes">
        <source>路线：%n 段录像</source>
        <translation>
            <numerusform>Маршрут: %n запись</numerusform>
            <numerusform>Маршрут: %n записи</numerusform>
            <numerusform>Маршрут: %n записей</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LuShortcutOverlay</name>
    <message>
        <source>快捷键</source>
        <translation>Сочетания клавиш</translation>
    </message>
    <message>
        <source>播放/暂停</source>
        <translation>Воспроизведение / пауза</translation>
    </message>
    <message>
        <source>上一个/下一个录像</source>
        <translation>Предыдущая / следующая запись</translation>
    </message>
    <message>
        <source>后退/前进 5 秒</source>
        <translation>Назад / вперёд на 5 с</translation>
    </message>
    <message>
        <source>后退/前进 60 秒</source>
        <translation>Назад / вперёд на 60 с</translation>
    </message>
    <message>
        <source>行程的开头/结尾</source>
        <translation>Начало / конец поездки</translation>
    </message>
    <message>
        <source>下一帧/上一帧</source>
        <translation>Кадр вперёд / назад</translation>
    </message>
    <message>
        <source>放大/缩小画面</source>
        <translation>Увеличить / уменьшить</translation>
    </message>
    <message>
        <source>静音开/关</source>
        <translation>Звук выкл. / вкл.</translation>
    </message>
    <message>
        <source>音量减小/增大</source>
        <translation>Громкость тише / громче</translation>
    </message>
    <message>
        <source>全屏开/关</source>
        <translation>Полный экран вкл. / выкл.</translation>
    </message>
    <message>
        <source>退出全屏</source>
        <translation>Выйти из полного экрана</translation>
    </message>
    <message>
        <source>下一个画面布局</source>
        <translation>Следующая раскладка окон</translation>
    </message>
    <message>
        <source>导出的入点/出点</source>
        <translation>Метка начала / конца экспорта</translation>
    </message>
    <message>
        <source>快捷键一览</source>
        <translation>Этот список клавиш</translation>
    </message>
    <message>
        <source>打开录像文件</source>
        <translation>Открыть файлы записей</translation>
    </message>
    <message>
        <source>打开文件夹（如存储卡）</source>
        <translation>Открыть папку (например, карту камеры)</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>遮挡路人（标记的范围）</source>
        <translation>Скрыть посторонних (отмеченный диапазон)</translation>
    </message>
</context>
<context>
    <name>LuUnitTexts</name>
    <message>
        <source>英里/小时</source>
        <translation>миль/ч</translation>
    </message>
    <message>
        <source>公里/小时</source>
        <translation>км/ч</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 КБ</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 МБ</translation>
    </message>
    <message>
        <source>北</source>
        <translation>С</translation>
    </message>
    <message>
        <source>东北</source>
        <translation>СВ</translation>
    </message>
    <message>
        <source>东</source>
        <translation>В</translation>
    </message>
    <message>
        <source>东南</source>
        <translation>ЮВ</translation>
    </message>
    <message>
        <source>南</source>
        <translation>Ю</translation>
    </message>
    <message>
        <source>西南</source>
        <translation>ЮЗ</translation>
    </message>
    <message>
        <source>西</source>
        <translation>З</translation>
    </message>
    <message>
        <source>西北</source>
        <translation>СЗ</translation>
    </message>
    <message>
        <source>+%1 秒</source>
        <translation>+%1 с</translation>
    </message>
</context>
<context>
    <name>LuDashboardState</name>
    <message>
        <source>最大速度（本录像）</source>
        <translation>Макс. скорость (запись)</translation>
    </message>
</context>
<context>
    <name>LuLibraryView</name>
    <message>
        <source>%1 英里</source>
        <translation>%1 миль</translation>
    </message>
    <message>
        <source>%1 公里</source>
        <translation>%1 км</translation>
    </message>
    <message>
        <source>无日期</source>
        <translation>Без даты</translation>
    </message>
    <message numerus="yes">
        <source>%n 个事件</source>
        <translation>
            <numerusform>%n событие</numerusform>
            <numerusform>%n события</numerusform>
            <numerusform>%n событий</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 · 受保护</source>
        <translation>%1 · защищено</translation>
    </message>
    <message numerus="yes">
        <source>%n 次行程</source>
        <translation>
            <numerusform>%n поездка</numerusform>
            <numerusform>%n поездки</numerusform>
            <numerusform>%n поездок</numerusform>
        </translation>
    </message>
    <message>
        <source>没有符合条件的行程。</source>
        <translation>Нет подходящих поездок.</translation>
    </message>
    <message>
        <source>没有行程经过此处。</source>
        <translation>Здесь не проезжала ни одна поездка.</translation>
    </message>
    <message numerus="yes">
        <source>%n 次行程经过此处</source>
        <translation>
            <numerusform>Здесь проехала %n поездка</numerusform>
            <numerusform>Здесь проехали %n поездки</numerusform>
            <numerusform>Здесь проехали %n поездок</numerusform>
        </translation>
    </message>
    <message>
        <source>正在整理资料库：%1 / %2</source>
        <translation>Обновление библиотеки: %1 / %2</translation>
    </message>
    <message>
        <source>正在整理资料库…</source>
        <translation>Обновление библиотеки…</translation>
    </message>
    <message>
        <source>尚未设置存档文件夹。请在设置中选择，或先导入存储卡。</source>
        <translation>Папки архива пока нет. Выберите её в настройках или сначала импортируйте карту.</translation>
    </message>
    <message>
        <source>存档文件夹 %1 中没有资料库的任何录像（文件夹是空的，或磁盘、网络共享未挂载？）。资料库保持原样。</source>
        <translation>В папке архива %1 нет ни одной записи библиотеки (папка пуста, или диск либо сетевой ресурс не подключён?). Библиотека оставлена как есть.</translation>
    </message>
    <message>
        <source>最早</source>
        <translation>С начала</translation>
    </message>
    <message>
        <source>最近</source>
        <translation>До конца</translation>
    </message>
    <message>
        <source>从此日期起（行车记录仪的日期）</source>
        <translation>С этой даты (по часам камеры)</translation>
    </message>
    <message>
        <source>到此日期止（行车记录仪的日期）</source>
        <translation>По эту дату (по часам камеры)</translation>
    </message>
    <message>
        <source>所有相机</source>
        <translation>Все камеры</translation>
    </message>
    <message>
        <source>所有行程</source>
        <translation>Все поездки</translation>
    </message>
    <message>
        <source>有急刹车</source>
        <translation>С резким торможением</translation>
    </message>
    <message>
        <source>有急加速</source>
        <translation>С резким ускорением</translation>
    </message>
    <message>
        <source>有碰撞</source>
        <translation>С ударом</translation>
    </message>
    <message>
        <source>仅受保护的</source>
        <translation>Только защищённые</translation>
    </message>
    <message>
        <source>从存档重建资料库</source>
        <translation>Перестроить библиотеку из архива</translation>
    </message>
    <message>
        <source>返回全部行程</source>
        <translation>Назад ко всем поездкам</translation>
    </message>
    <message>
        <source>显示 %1 次行程，共 %2 次经过此处</source>
        <translation>Показано %1 из %2 поездок, проходивших здесь</translation>
    </message>
    <message>
        <source>显示更多</source>
        <translation>Показать ещё</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>时长</source>
        <translation>Длительность</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Расстояние</translation>
    </message>
    <message>
        <source>事件</source>
        <translation>События</translation>
    </message>
    <message>
        <source>相机</source>
        <translation>Камера</translation>
    </message>
    <message>
        <source>办公室的资料库已离线：%1 正在重试…</source>
        <translation>Библиотека офиса недоступна: %1 Повторная попытка…</translation>
    </message>
    <message>
        <source>此账户只能查看办公室的资料库；导入需要导入员的账户。</source>
        <translation>Эта учётная запись может только просматривать библиотеку офиса; для импорта нужна учётная запись импортёра.</translation>
    </message>
    <message>
        <source>此资料库文件是只读的：只能查看，不能导入或整理。</source>
        <translation>Этот файл библиотеки доступен только для чтения: его можно просматривать, но не импортировать в него и не обновлять.</translation>
    </message>
    <message>
        <source>相机（%1）</source>
        <translation>Камера (%1)</translation>
    </message>
    <message>
        <source>相机（%1，文件名无时间）</source>
        <translation>Камера (%1, имена без времени)</translation>
    </message>
    <message>
        <source>相机（文件名无时间）</source>
        <translation>Камера (имена без времени)</translation>
    </message>
    <message numerus="yes">
        <source>%n 张照片</source>
        <translation>
            <numerusform>%n фотография</numerusform>
            <numerusform>%n фотографии</numerusform>
            <numerusform>%n фотографий</numerusform>
        </translation>
    </message>
    <message>
        <source>%1：丢失</source>
        <translation>%1: пропал</translation>
    </message>
    <message>
        <source>%1：已损坏</source>
        <translation>%1: повреждён</translation>
    </message>
    <message>
        <source>%1 · 有文件损坏或丢失</source>
        <translation>%1 · есть повреждённые или пропавшие файлы</translation>
    </message>
    <message>
        <source>上次检查存档时发现：</source>
        <translation>Последняя проверка архива обнаружила:</translation>
    </message>
    <message>
        <source>重命名相机文件夹…</source>
        <translation>Переименовать папку камеры…</translation>
    </message>
</context>
<context>
    <name>LuLibraryMode</name>
    <message>
        <source>资料库显示在左侧的大区域中。双击行程即可播放；播放时资料库回到这里。</source>
        <translation>Библиотека показана в большой области слева. Дважды щёлкните поездку, чтобы воспроизвести её; во время воспроизведения библиотека возвращается сюда.</translation>
    </message>
</context>
<context>
    <name>LuLibraryActions</name>
    <message>
        <source>这次行程的文件已不在存档中。</source>
        <translation>Файлов этой поездки больше нет в архиве.</translation>
    </message>
    <message>
        <source>重命名相机文件夹</source>
        <translation>Переименовать папку камеры</translation>
    </message>
    <message>
        <source>“%1”的新名称：</source>
        <translation>Новое имя для «%1»:</translation>
    </message>
    <message>
        <source>相机文件夹“%1”没有重命名。</source>
        <translation>Папка камеры «%1» не переименована.</translation>
    </message>
</context>
<context>
    <name>LuImportDialog</name>
    <message>
        <source>刷新</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>更改…</source>
        <translation>Сменить…</translation>
    </message>
    <message>
        <source>从存储卡删除已在存档中校验的文件</source>
        <translation>Удалить с карты то, что проверено в архиве</translation>
    </message>
    <message>
        <source>开始导入</source>
        <translation>Начать импорт</translation>
    </message>
    <message>
        <source>导入存储卡</source>
        <translation>Импорт карты</translation>
    </message>
    <message>
        <source>来源</source>
        <translation>Источник</translation>
    </message>
    <message>
        <source>没有找到插入的存储卡。请插入存储卡后点“刷新”，或选择一个文件夹。</source>
        <translation>Карта не найдена. Вставьте карту и нажмите «Обновить» или выберите папку.</translation>
    </message>
    <message>
        <source>存档文件夹</source>
        <translation>Папка архива</translation>
    </message>
    <message>
        <source>每个文件都以临时名称写入，从磁盘读回并用 SHA-256 与来源核对后才会保留；再次导入同一张卡只复制尚未导入的文件。</source>
        <translation>Каждый файл записывается под временным именем и сохраняется, только когда он прочитан с диска и сверен с источником по SHA-256; повторный импорт той же карты копирует лишь то, чего ещё нет в архиве.</translation>
    </message>
    <message>
        <source>%1（%2）— %3</source>
        <translation>%1 (%2) — %3</translation>
    </message>
    <message>
        <source>选择文件夹…</source>
        <translation>Выбрать папку…</translation>
    </message>
    <message>
        <source>选择要导入的文件夹</source>
        <translation>Выберите папку для импорта</translation>
    </message>
    <message>
        <source>存档磁盘可用空间：%1</source>
        <translation>Свободно на диске архива: %1</translation>
    </message>
    <message>
        <source>存档磁盘可用空间：未知</source>
        <translation>Свободно на диске архива: неизвестно</translation>
    </message>
    <message>
        <source>正在准备导入…</source>
        <translation>Подготовка импорта…</translation>
    </message>
    <message>
        <source>%1 / %2 个文件，%3 / %4</source>
        <translation>Файлы: %1 / %2, %3 / %4</translation>
    </message>
    <message>
        <source>，%1 MB/s</source>
        <translation>, %1 МБ/с</translation>
    </message>
    <message>
        <source>，剩余 %1</source>
        <translation>, осталось %1</translation>
    </message>
    <message>
        <source>导入完成：每个文件都已在存档中校验。</source>
        <translation>Импорт завершён: каждый файл проверен в архиве.</translation>
    </message>
    <message>
        <source>导入完成：其余文件都已在存档中校验；曾被清理移出存档的文件仍留在存储卡上。</source>
        <translation>Импорт завершён: остальные файлы проверены в архиве; файлы, ранее удалённые из него очисткой, остаются на карте.</translation>
    </message>
    <message>
        <source>导入已取消。已校验的文件留在存档中，下次导入会复制其余文件。</source>
        <translation>Импорт отменён. Проверенные файлы остаются в архиве; следующий импорт скопирует остальные.</translation>
    </message>
    <message>
        <source>无法按所选内容导入。请检查来源和存档文件夹。</source>
        <translation>Импорт с такими параметрами невозможен. Проверьте источник и папку архива.</translation>
    </message>
    <message>
        <source>找不到来源。请插入存储卡后点“刷新”，或选择其他文件夹。</source>
        <translation>Источник не найден. Вставьте карту и нажмите «Обновить» или выберите другую папку.</translation>
    </message>
    <message>
        <source>来源在导入时消失了（存储卡被拔出？）。已校验的文件留在存档中；插回存储卡后再次导入即可复制其余文件。</source>
        <translation>Источник пропал во время импорта (карту вынули?). Проверенные файлы остаются в архиве; вставьте карту и импортируйте снова, чтобы скопировать остальные.</translation>
    </message>
    <message>
        <source>无法写入存档文件夹。请选择其他文件夹。</source>
        <translation>Не удаётся записать в папку архива. Выберите другую папку.</translation>
    </message>
    <message>
        <source>存档磁盘空间不足，未复制任何文件。请释放空间或选择其他存档文件夹。</source>
        <translation>На диске архива недостаточно места; ничего не скопировано. Освободите место или выберите другую папку архива.</translation>
    </message>
    <message>
        <source>存档磁盘已满。未写完的文件已删除；请释放空间后再次导入。</source>
        <translation>Диск архива заполнен. Недописанный файл удалён; освободите место и импортируйте снова.</translation>
    </message>
    <message>
        <source>部分文件未能导入（复制时被更改或无法读取），其余文件已校验。详情见下方。</source>
        <translation>Некоторые файлы не импортированы (изменились при копировании или не читаются); остальные проверены. Подробности ниже.</translation>
    </message>
    <message>
        <source>导入失败。详情见下方，也已写入日志。</source>
        <translation>Импорт не удался. Подробности ниже, они также записаны в журнал.</translation>
    </message>
    <message>
        <source>已复制：%1（%2）</source>
        <translation>Скопировано: %1 (%2)</translation>
    </message>
    <message>
        <source>已在存档中：%1</source>
        <translation>Уже в архиве: %1</translation>
    </message>
    <message>
        <source>存档中有同名的其他文件，另名保存：%1</source>
        <translation>Сохранено под другим именем (в архиве есть другой файл с тем же именем): %1</translation>
    </message>
    <message>
        <source>受保护（事件、锁定）：%1</source>
        <translation>Защищённые (события, блокировка): %1</translation>
    </message>
    <message>
        <source>未能导入：%1</source>
        <translation>Не импортировано: %1</translation>
    </message>
    <message>
        <source>已从存储卡删除：%1</source>
        <translation>Удалено с карты: %1</translation>
    </message>
    <message>
        <source>未能从存储卡删除：%1</source>
        <translation>Не удалось удалить с карты: %1</translation>
    </message>
    <message>
        <source>证据导出文件夹，未导入：%1</source>
        <translation>Папки экспорта доказательств, не импортированы: %1</translation>
    </message>
    <message>
        <source>存档中的副本已损坏，已另存并以存储卡上的副本替换：%1</source>
        <translation>Повреждённые копии в архиве (сохранены в стороне и заменены копией с карты): %1</translation>
    </message>
    <message>
        <source>存档中丢失的文件，已重新复制：%1</source>
        <translation>Файлы, утраченные архивом, скопированы снова: %1</translation>
    </message>
    <message>
        <source>曾被清理移出存档，留在存储卡上，未再复制：%1</source>
        <translation>Ранее удалено из архива очисткой, оставлено на карте, не скопировано снова: %1</translation>
    </message>
    <message>
        <source>其中照片：%1</source>
        <translation>Из них фотографий: %1</translation>
    </message>
    <message>
        <source>其中相机的其他文件：%1</source>
        <translation>Из них прочих файлов камеры: %1</translation>
    </message>
    <message>
        <source>电脑留在存储卡上的文件，未导入：%1</source>
        <translation>Оставлено на карте компьютером, не импортировано: %1</translation>
    </message>
    <message>
        <source>相机名称</source>
        <translation>Имя камеры</translation>
    </message>
    <message>
        <source>留空则用这张存储卡记住的名称或卷标</source>
        <translation>Пусто: имя, запомненное для этой карты, или её метка</translation>
    </message>
    <message>
        <source>存档中这台相机的文件夹名称。填写一次即可：这张存储卡以后会沿用它。</source>
        <translation>Имя папки этой камеры в архиве. Достаточно указать один раз: эта карта будет использовать его и дальше.</translation>
    </message>
    <message>
        <source>“%1”不能用作文件夹的名称，请换一个相机名称。</source>
        <translation>«%1» не может быть именем папки: выберите другое имя камеры.</translation>
    </message>
    <message>
        <source>相机文件夹：%1</source>
        <translation>Папка камеры: %1</translation>
    </message>
</context>
<context>
    <name>LuArchiveCheckDialog</name>
    <message>
        <source>关闭</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>检查存档</source>
        <translation>Проверка архива</translation>
    </message>
    <message>
        <source>存档文件夹</source>
        <translation>Папка архива</translation>
    </message>
    <message>
        <source>逐个读取导入的文件，并与导入时校验的 SHA-256 比对。损坏或丢失的文件会在资料库中标出其行程。</source>
        <translation>Читает каждый импортированный файл и сравнивает его с SHA-256, проверенной при импорте. Поездки с повреждёнными или пропавшими файлами отмечаются в библиотеке.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>正在准备检查…</source>
        <translation>Подготовка проверки…</translation>
    </message>
    <message>
        <source>正在停止…</source>
        <translation>Остановка…</translation>
    </message>
    <message>
        <source>%1 / %2 个文件，%3 / %4</source>
        <translation>%1 / %2 файлов, %3 / %4</translation>
    </message>
    <message>
        <source>，%1 MB/s</source>
        <translation>, %1 МБ/с</translation>
    </message>
    <message>
        <source>，剩余 %1</source>
        <translation>, осталось %1</translation>
    </message>
    <message>
        <source>完好</source>
        <translation>цел</translation>
    </message>
    <message>
        <source>已损坏</source>
        <translation>повреждён</translation>
    </message>
    <message>
        <source>丢失</source>
        <translation>пропал</translation>
    </message>
    <message>
        <source>无法读取</source>
        <translation>не читается</translation>
    </message>
    <message>
        <source>未经导入</source>
        <translation>не импортирован</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>检查完成：有文件与导入时校验的内容不符，见下方。损坏或丢失的文件已在资料库中标出其行程。</source>
        <translation>Проверка завершена: некоторые файлы отличаются от проверенных при импорте, см. ниже. Поездки с повреждёнными или пропавшими файлами отмечены в библиотеке.</translation>
    </message>
    <message numerus="yes">
        <source>检查完成：%n 个导入的文件都与导入时校验的内容一致。</source>
        <translation>
            <numerusform>Проверка завершена: %n импортированный файл совпадает с проверенным при импорте.</numerusform>
            <numerusform>Проверка завершена: все %n импортированных файла совпадают с проверенными при импорте.</numerusform>
            <numerusform>Проверка завершена: все %n импортированных файлов совпадают с проверенными при импорте.</numerusform>
        </translation>
    </message>
    <message>
        <source>检查已停止。下次检查会从这里继续。</source>
        <translation>Проверка остановлена. Следующая проверка продолжится с этого места.</translation>
    </message>
    <message>
        <source>找不到存档文件夹。请在设置中选择存档文件夹，或连接它所在的磁盘。</source>
        <translation>Папка архива не найдена. Выберите папку архива в настройках или подключите её диск.</translation>
    </message>
    <message>
        <source>存档文件夹中没有导入记录，无从比对。这是存档文件夹吗？它所在的磁盘或网络共享已挂载吗？</source>
        <translation>В папке архива нет записей об импорте — сравнивать не с чем. Это папка архива? Подключён ли её диск или сетевая папка?</translation>
    </message>
    <message numerus="yes">
        <source>…另有 %n 个</source>
        <translation>
            <numerusform>…и ещё %n</numerusform>
            <numerusform>…и ещё %n</numerusform>
            <numerusform>…и ещё %n</numerusform>
        </translation>
    </message>
    <message>
        <source>无法记住检查的进度：停止后下次将从头开始。</source>
        <translation>Не удаётся запомнить ход проверки: после остановки следующая начнётся сначала.</translation>
    </message>
    <message>
        <source>继续检查</source>
        <translation>Продолжить проверку</translation>
    </message>
    <message>
        <source>再次检查</source>
        <translation>Проверить снова</translation>
    </message>
    <message>
        <source>完好：%1</source>
        <translation>Целы: %1</translation>
    </message>
    <message>
        <source>已损坏：%1</source>
        <translation>Повреждены: %1</translation>
    </message>
    <message>
        <source>丢失：%1</source>
        <translation>Пропали: %1</translation>
    </message>
    <message>
        <source>无法读取：%1</source>
        <translation>Не читаются: %1</translation>
    </message>
    <message>
        <source>未经导入（无从比对）：%1</source>
        <translation>Не импортированы (сравнивать не с чем): %1</translation>
    </message>
    <message>
        <source>沿用上次停止的检查的结果：%1</source>
        <translation>По результатам остановленной проверки: %1</translation>
    </message>
    <message>
        <source>尚未检查：%1</source>
        <translation>Ещё не проверены: %1</translation>
    </message>
    <message>
        <source>读取 %1，用时 %2</source>
        <translation>Прочитано %1 за %2</translation>
    </message>
</context>
<context>
    <name>LuArchiveCheckActions</name>
    <message>
        <source>录像已损坏</source>
        <translation>Повреждённая запись</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>上次检查存档时发现这段录像已损坏，它的内容与导入时校验的不同：
%1
仍要播放吗？</source>
        <translation>Последняя проверка архива показала, что эта запись повреждена: её содержимое отличается от проверенного при импорте.
%1
Всё равно воспроизвести?</translation>
    </message>
    <message>
        <source>上次检查存档时发现要导出的录像已损坏，它们的内容与导入时校验的不同：
%1
仍要导出吗？</source>
        <translation>Последняя проверка архива показала, что экспортируемые записи повреждены: их содержимое отличается от проверенного при импорте.
%1
Всё равно экспортировать?</translation>
    </message>
    <message>
        <source>仍要播放</source>
        <translation>Всё равно воспроизвести</translation>
    </message>
    <message>
        <source>仍要导出</source>
        <translation>Всё равно экспортировать</translation>
    </message>
</context>
<context>
    <name>LuCardOfferBar</name>
    <message>
        <source>导入</source>
        <translation>Импортировать</translation>
    </message>
    <message>
        <source>以后再说</source>
        <translation>Не сейчас</translation>
    </message>
</context>
<context>
    <name>LuCardOffers</name>
    <message numerus="yes">
        <source>从 %1 导入 %n 个新录像？</source>
        <translation>
            <numerusform>Импортировать %n новую запись с %1?</numerusform>
            <numerusform>Импортировать %n новые записи с %1?</numerusform>
            <numerusform>Импортировать %n новых записей с %1?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>从 %1 导入 %n 个新文件？</source>
        <translation>
            <numerusform>Импортировать %n новый файл с %1?</numerusform>
            <numerusform>Импортировать %n новых файла с %1?</numerusform>
            <numerusform>Импортировать %n новых файлов с %1?</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 已全部在存档中。</source>
        <translation>%1 уже полностью в архиве.</translation>
    </message>
    <message>
        <source>%1 上没有新文件：其余文件已在存档中，或曾被清理移出存档（仍留在卡上）。</source>
        <translation>На %1 нет ничего нового: остальные файлы уже в архиве или ранее удалены из него очисткой (они остаются на карте).</translation>
    </message>
    <message>
        <source>正在导入 %1 中的新文件。</source>
        <translation>Импортируются новые файлы с %1.</translation>
    </message>
    <message>
        <source>另一项导入正在进行：等它结束后再点“导入”。</source>
        <translation>Идёт другой импорт: нажмите «Импортировать», когда он закончится.</translation>
    </message>
</context>
<context>
    <name>LuPruneActions</name>
    <message numerus="yes">
        <source>已按规则将 %n 个旧行程移到废纸篓（%1）。</source>
        <translation>
            <numerusform>По правилу %n старая поездка перемещена в корзину (%1).</numerusform>
            <numerusform>По правилу %n старые поездки перемещены в корзину (%1).</numerusform>
            <numerusform>По правилу %n старых поездок перемещено в корзину (%1).</numerusform>
        </translation>
    </message>
    <message>
        <source>未能按规则让旧行程全部离开存档：%1</source>
        <translation>Не все старые поездки удалось убрать по правилу: %1</translation>
    </message>
</context>
<context>
    <name>LuArchiveRules</name>
    <message>
        <source>插入存储卡：</source>
        <translation>Вставлена карта:</translation>
    </message>
    <message>
        <source>旧行程：</source>
        <translation>Старые поездки:</translation>
    </message>
    <message>
        <source>询问是否导入</source>
        <translation>Спрашивать об импорте</translation>
    </message>
    <message>
        <source>直接导入</source>
        <translation>Импортировать без вопросов</translation>
    </message>
    <message>
        <source>全部保留</source>
        <translation>Хранить все</translation>
    </message>
    <message>
        <source>保留最近的天数</source>
        <translation>Хранить последние дни</translation>
    </message>
    <message>
        <source>存档大小上限</source>
        <translation>Предел размера архива</translation>
    </message>
    <message>
        <source> 天</source>
        <translation> дн.</translation>
    </message>
    <message>
        <source>超出规则的旧行程整段移到废纸篓，从最旧的开始；受保护、有事件或已导出为证据的行程永远保留。</source>
        <translation>Старые поездки сверх правила целиком уходят в корзину, начиная с самых старых; защищённые поездки, поездки с событием и выгруженные как доказательство остаются всегда.</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>正在计算此规则现在会移走的行程…</source>
        <translation>Подсчёт поездок, которые это правило уберёт сейчас…</translation>
    </message>
    <message>
        <source>无法试算此规则：%1</source>
        <translation>Это правило нельзя проверить: %1</translation>
    </message>
    <message>
        <source>按此规则，现在没有行程要移走。</source>
        <translation>По этому правилу сейчас ни одна поездка не уходит.</translation>
    </message>
    <message numerus="yes">
        <source>按此规则，现在有 %n 个行程（%1）会移到废纸篓。</source>
        <translation>
            <numerusform>По этому правилу сейчас %n поездка (%1) уйдёт в корзину.</numerusform>
            <numerusform>По этому правилу сейчас %n поездки (%1) уйдут в корзину.</numerusform>
            <numerusform>По этому правилу сейчас %n поездок (%1) уйдут в корзину.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LuMapFile</name>
    <message>
        <source>不支持此地图文件的版本或压缩方式</source>
        <translation>Версия или сжатие этого файла карты не поддерживаются</translation>
    </message>
    <message>
        <source>地图文件已损坏</source>
        <translation>Файл карты повреждён</translation>
    </message>
    <message>
        <source>不是地图文件（需要 PMTiles 或 MBTiles）</source>
        <translation>Это не файл карты (нужен PMTiles или MBTiles)</translation>
    </message>
    <message>
        <source>文件是空的，没有地图</source>
        <translation>Файл пуст: карты в нём нет</translation>
    </message>
    <message>
        <source>文件无法读取</source>
        <translation>Файл не читается</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>Файл не существует</translation>
    </message>
</context>
<context>
    <name>LuMapSourcesDialog</name>
    <message>
        <source>选择地图文件</source>
        <translation>Выберите файлы карт</translation>
    </message>
    <message>
        <source>%1 — 未使用：%2</source>
        <translation>%1 — не используется: %2</translation>
    </message>
    <message>
        <source>没有网络时，地图画在内置的世界地图和这些文件上。</source>
        <translation>Без сети карта рисуется по встроенной карте мира и этим файлам.</translation>
    </message>
    <message>
        <source>已看过的在线地图保留：</source>
        <translation>Хранить просмотренные фрагменты карты, до:</translation>
    </message>
    <message>
        <source>从不使用网络加载地图</source>
        <translation>Никогда не загружать карты из сети</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Убрать</translation>
    </message>
    <message>
        <source>添加…</source>
        <translation>Добавить…</translation>
    </message>
    <message>
        <source>地图文件（PMTiles 或 MBTiles），最详细的画在最上面：</source>
        <translation>Файлы карт (PMTiles или MBTiles), самый подробный рисуется сверху:</translation>
    </message>
    <message>
        <source>离线地图</source>
        <translation>Офлайн-карта</translation>
    </message>
    <message>
        <source>地图文件 (*.pmtiles *.mbtiles);;所有文件 (*)</source>
        <translation>Файлы карт (*.pmtiles *.mbtiles);;Все файлы (*)</translation>
    </message>
</context>
<context>
    <name>LuShareOverlay</name>
    <message>
        <source>无轨迹</source>
        <translation>Нет трека</translation>
    </message>
</context>
<context>
    <name>LuShareDialog</name>
    <message>
        <source>前路</source>
        <translation>Спереди</translation>
    </message>
    <message>
        <source>后路</source>
        <translation>Сзади</translation>
    </message>
    <message>
        <source>车内</source>
        <translation>Салон</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Скорость</translation>
    </message>
    <message>
        <source>速度表</source>
        <translation>Спидометр</translation>
    </message>
    <message>
        <source>日期时间</source>
        <translation>Дата и время</translation>
    </message>
    <message>
        <source>坐标</source>
        <translation>Координаты</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Курс</translation>
    </message>
    <message>
        <source>G 值</source>
        <translation>Перегрузка</translation>
    </message>
    <message>
        <source>路线图</source>
        <translation>Карта маршрута</translation>
    </message>
    <message>
        <source>分享视频</source>
        <translation>Поделиться видео</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>Обзор…</translation>
    </message>
    <message>
        <source>前路大画面，其他小窗</source>
        <translation>Спереди крупно, остальные в окошках</translation>
    </message>
    <message>
        <source>并排</source>
        <translation>Рядом</translation>
    </message>
    <message>
        <source>原始尺寸</source>
        <translation>Исходный размер</translation>
    </message>
    <message>
        <source>角落</source>
        <translation>Угол</translation>
    </message>
    <message>
        <source>底部横条</source>
        <translation>Полоса внизу</translation>
    </message>
    <message>
        <source>布局文件…</source>
        <translation>Файл раскладки…</translation>
    </message>
    <message>
        <source>静音（不含车内对话）</source>
        <translation>Без звука (без разговоров в салоне)</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Начать</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>保存为：</source>
        <translation>Сохранить как:</translation>
    </message>
    <message>
        <source>画面：</source>
        <translation>Изображение:</translation>
    </message>
    <message>
        <source>尺寸：</source>
        <translation>Размер:</translation>
    </message>
    <message>
        <source>布局：</source>
        <translation>Раскладка:</translation>
    </message>
    <message>
        <source>无法读取布局文件：%1</source>
        <translation>Файл раскладки не подходит: %1</translation>
    </message>
    <message>
        <source>正在生成预览…</source>
        <translation>Готовится предпросмотр…</translation>
    </message>
    <message>
        <source>无法预览：%1</source>
        <translation>Нет предпросмотра: %1</translation>
    </message>
    <message>
        <source>无法写入该文件夹：%1</source>
        <translation>В эту папку нельзя записать: %1</translation>
    </message>
    <message>
        <source>%1/%2 帧，%3 帧/秒，剩余 %4</source>
        <translation>%1/%2 кадров, %3 к/с, осталось %4</translation>
    </message>
    <message>
        <source>已保存：%1</source>
        <translation>Сохранено: %1</translation>
    </message>
    <message>
        <source>已取消，未留下文件。</source>
        <translation>Отменено; файлов не осталось.</translation>
    </message>
    <message>
        <source>失败：%1</source>
        <translation>Не удалось: %1</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>диск заполнен</translation>
    </message>
    <message>
        <source>模糊</source>
        <translation>Размытие</translation>
    </message>
    <message>
        <source>马赛克</source>
        <translation>Пикселизация</translation>
    </message>
    <message>
        <source>色块</source>
        <translation>Сплошной прямоугольник</translation>
    </message>
    <message>
        <source>遮挡 %1 个区域：</source>
        <translation>Скрыть области (%1):</translation>
    </message>
    <message>
        <source>视频已保存，但无法写入区域文件 %1：%2</source>
        <translation>Видео сохранено, но файл областей %1 не записан: %2</translation>
    </message>
</context>
<context>
    <name>LuRedactionPanel</name>
    <message>
        <source>画框</source>
        <translation>Нарисовать рамку</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>分割</source>
        <translation>Разделить</translation>
    </message>
    <message>
        <source>在此帧结束</source>
        <translation>Закончить на этом кадре</translation>
    </message>
    <message>
        <source>接受</source>
        <translation>Принять</translation>
    </message>
    <message>
        <source>拒绝</source>
        <translation>Отклонить</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Подтвердить</translation>
    </message>
    <message>
        <source>上一处待查</source>
        <translation>Предыдущее для проверки</translation>
    </message>
    <message>
        <source>下一处待查</source>
        <translation>Следующее для проверки</translation>
    </message>
    <message>
        <source>预览遮挡</source>
        <translation>Просмотр скрытия</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Отменить действие</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>跟踪</source>
        <translation>Отслеживать</translation>
    </message>
    <message>
        <source>查找人脸和车牌</source>
        <translation>Найти лица и номера</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>第 %1 帧</source>
        <translation>Кадр %1</translation>
    </message>
    <message>
        <source>模型…</source>
        <translation>Модели…</translation>
    </message>
    <message>
        <source>YuNet 人脸模型…</source>
        <translation>Модель лиц YuNet…</translation>
    </message>
    <message>
        <source>文字检测模型…</source>
        <translation>Модель поиска текста…</translation>
    </message>
    <message>
        <source>不使用模型文件</source>
        <translation>Без файлов моделей</translation>
    </message>
</context>
<context>
    <name>LuRedactionMode</name>
    <message>
        <source>正在跟踪…</source>
        <translation>Отслеживание…</translation>
    </message>
    <message>
        <source>正在查找人脸和车牌…</source>
        <translation>Поиск лиц и номеров…</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Отменено</translation>
    </message>
    <message>
        <source>失败：%1</source>
        <translation>Ошибка: %1</translation>
    </message>
    <message>
        <source>已跟踪；%1 处需要检查</source>
        <translation>Отслежено; проверить: %1</translation>
    </message>
    <message>
        <source>已跟踪</source>
        <translation>Отслежено</translation>
    </message>
    <message>
        <source>找到 %1 个建议区域：请逐个接受或拒绝</source>
        <translation>Найдено предложенных областей: %1. Примите или отклоните каждую</translation>
    </message>
    <message>
        <source>所有文件</source>
        <translation>Все файлы</translation>
    </message>
    <message>
        <source>已采用模型文件：%1</source>
        <translation>Используется файл модели: %1</translation>
    </message>
    <message>
        <source>已拒绝模型文件 %1：它不是所需的模型（详情见日志）</source>
        <translation>Файл модели %1 отклонён: это не нужная модель (подробности в журнале)</translation>
    </message>
</context>
</TS>
