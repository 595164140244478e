<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>ui</name>
    <message>
        <source>Управление отладочной платой двухканального синтезатора: регистры, настройки, профили и режимы, конфигурации, обновление микропрограммы.</source>
        <translation>Control of the two-channel DDS evaluation board: registers, settings, profiles and modes, configurations, firmware update.</translation>
    </message>
    <message>
        <source>Язык интерфейса на этот запуск: ru (русский) или en (английский). Без него — выбранный в меню «Вид» → «Язык», иначе язык системы.</source>
        <translation>Interface language for this run: ru (Russian) or en (English). Without it, the one chosen in &quot;View&quot; → &quot;Language&quot;, else the system language.</translation>
    </message>
    <message>
        <source>Файл конфигурации (*.ebs), загружаемый после запуска.</source>
        <translation>Configuration file (*.ebs) to load after start-up.</translation>
    </message>
    <message>
        <source>Неизвестный язык «%1»: ru или en.</source>
        <translation>Unknown language &quot;%1&quot;: use ru or en.</translation>
    </message>
    <message>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Действует после перезапуска программы</source>
        <translation>Takes effect after a restart</translation>
    </message>
    <message>
        <source>Стадия %1</source>
        <translation>Stage %1</translation>
    </message>
    <message>
        <source>Частота</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>Начальная фаза</source>
        <translation>Phase offset</translation>
    </message>
    <message>
        <source>Амплитуда</source>
        <translation>Amplitude</translation>
    </message>
    <message>
        <source>Смещение</source>
        <translation>Offset</translation>
    </message>
    <message>
        <source>частота</source>
        <translation>frequency</translation>
    </message>
    <message>
        <source>амплитуда</source>
        <translation>amplitude</translation>
    </message>
    <message>
        <source>длительность</source>
        <translation>duration</translation>
    </message>
    <message>
        <source>начальная частота</source>
        <translation>start frequency</translation>
    </message>
    <message>
        <source>девиация</source>
        <translation>deviation</translation>
    </message>
    <message>
        <source>Напряжение, V</source>
        <translation>Voltage, V</translation>
    </message>
    <message>
        <source>Частота, MHz</source>
        <translation>Frequency, MHz</translation>
    </message>
    <message>
        <source>Амплитуда, %</source>
        <translation>Amplitude, %</translation>
    </message>
    <message>
        <source>Время, us</source>
        <translation>Time, us</translation>
    </message>
    <message>
        <source>Подключиться</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Установить соединение</source>
        <translation>Establish the connection</translation>
    </message>
    <message>
        <source>Соединиться</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Отключиться</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Разорвать соединение</source>
        <translation>Close the connection</translation>
    </message>
    <message>
        <source>Разъединиться</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Загрузить конфигурацию</source>
        <translation>Load configuration</translation>
    </message>
    <message>
        <source>Сохранить конфигурацию</source>
        <translation>Save configuration</translation>
    </message>
    <message>
        <source>В&amp;ыход</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;Главная</source>
        <translation>&amp;Main</translation>
    </message>
    <message>
        <source>&amp;Настроить...</source>
        <translation>&amp;Customize...</translation>
    </message>
    <message>
        <source>&amp;Восстановить расположение панелей</source>
        <translation>&amp;Restore pane layout</translation>
    </message>
    <message>
        <source>Вернуть панели на места и размеры первого запуска</source>
        <translation>Put the panes back where and as large as at the first start</translation>
    </message>
    <message>
        <source>Обновить текущий регистр</source>
        <translation>Refresh current register</translation>
    </message>
    <message>
        <source>Обновить все регистры</source>
        <translation>Refresh all registers</translation>
    </message>
    <message>
        <source>Обновить флаги</source>
        <translation>Refresh flags</translation>
    </message>
    <message>
        <source>Обновление микропрограммы</source>
        <translation>Firmware update</translation>
    </message>
    <message>
        <source>Демонстрационный режим</source>
        <translation>Demonstration mode</translation>
    </message>
    <message>
        <source>&amp;Об этом...</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <source>Смотреть комментарий...</source>
        <translation>View comment...</translation>
    </message>
    <message>
        <source>&amp;Меню</source>
        <translation>&amp;Menu</translation>
    </message>
    <message>
        <source>&amp;Вид</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Панель инструментов</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>Сервис</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>&amp;Помощь</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Дамп сохранен в %1</source>
        <translation>Dump saved to %1</translation>
    </message>
    <message>
        <source>Ошибка создания диагностического файла %1</source>
        <translation>Cannot create the diagnostic file %1</translation>
    </message>
    <message>
        <source>Ошибка сохранения</source>
        <translation>Saving failed</translation>
    </message>
    <message>
        <source>Неустранимая ошибка</source>
        <translation>Fatal error</translation>
    </message>
    <message>
        <source>Приложение умирает, записать дамп?</source>
        <translation>The application is crashing. Write a dump?</translation>
    </message>
    <message>
        <source>Диагностика ошибок</source>
        <translation>Error diagnostics</translation>
    </message>
    <message>
        <source>О программе riradevir</source>
        <translation>About riradevir</translation>
    </message>
    <message>
        <source>riradevir, версия 0.1.0
Управление отладочной платой двухканального синтезатора
Авторы: команда разработчиков riradevir</source>
        <translation>riradevir, version 0.1.0
Control of the two-channel synthesizer evaluation board
Authors: the riradevir development team</translation>
    </message>
    <message>
        <source>Комментарий</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Комментарий к сохранению:</source>
        <translation>Comment on this configuration:</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Настройка</source>
        <translation>Customize</translation>
    </message>
    <message>
        <source>Панель инструментов</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>Клавиатура</source>
        <translation>Keyboard</translation>
    </message>
    <message>
        <source>Панели инструментов</source>
        <translation>Toolbars</translation>
    </message>
    <message>
        <source>Крупные значки</source>
        <translation>Large icons</translation>
    </message>
    <message>
        <source>Подписи под значками</source>
        <translation>Captions under icons</translation>
    </message>
    <message>
        <source>Показывать всплывающие подсказки</source>
        <translation>Show tooltips</translation>
    </message>
    <message>
        <source>Показывать в подсказках сочетания клавиш</source>
        <translation>Show shortcut keys in tooltips</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Выбор устройства</source>
        <translation>Select device</translation>
    </message>
    <message>
        <source>Устройство:</source>
        <translation>Device:</translation>
    </message>
    <message>
        <source>Обновить</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Стирание страницы %1</source>
        <translation>Erasing page %1</translation>
    </message>
    <message>
        <source>Запись и проверка страницы %1</source>
        <translation>Writing and verifying page %1</translation>
    </message>
    <message>
        <source>Запись подписи</source>
        <translation>Writing signature</translation>
    </message>
    <message>
        <source>Загрузка микропрограммы</source>
        <translation>Firmware update</translation>
    </message>
    <message>
        <source>Сведения</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Код устройства:</source>
        <translation>Device code:</translation>
    </message>
    <message>
        <source>Описание:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Версия:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>%v из %m</source>
        <translation>%v of %m</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Hex-файлы (*.hex)</source>
        <translation>Hex files (*.hex)</translation>
    </message>
    <message>
        <source>Подготовка</source>
        <translation>Preparing</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Микропрограмма не обновлена!</source>
        <translation>The firmware was not updated!</translation>
    </message>
    <message>
        <source>Снимок главного окна в файл.</source>
        <translation>Save a screenshot of the main window to a file.</translation>
    </message>
    <message>
        <source>Выйти, как только окно показано.</source>
        <translation>Quit as soon as the window is shown.</translation>
    </message>
    <message>
        <source>Печатать расположение панелей.</source>
        <translation>Print the pane layout.</translation>
    </message>
    <message>
        <source>Первый канал</source>
        <translation>Channel 1</translation>
    </message>
    <message>
        <source>Второй канал</source>
        <translation>Channel 2</translation>
    </message>
    <message>
        <source>Регистры</source>
        <translation>Registers</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Дополнительно</source>
        <translation>Bit fields</translation>
    </message>
    <message>
        <source>Не удалось записать файл настроек «%1». Расположение панелей, панели инструментов и настройки платы этого сеанса не сохранены.</source>
        <translation>Cannot write the settings file &quot;%1&quot;. The pane layout, toolbars and board settings of this session were not saved.</translation>
    </message>
    <message>
        <source>Главный</source>
        <translation>Main</translation>
    </message>
    <message>
        <source>Загрузка конфигурации невозможна, так как отсутствует подключение к отладочной плате. Установите подключение и повторите попытку. Если эта ошибка возникает вновь, обратитесь к вашему системному администратору.</source>
        <translation>The configuration cannot be loaded: there is no connection to the evaluation board. Connect and try again. If this error recurs, contact your system administrator.</translation>
    </message>
    <message>
        <source>Последние конфигурации</source>
        <translation>Recent configurations</translation>
    </message>
    <message>
        <source>Микропрограмма успешна обновлена!</source>
        <translation>The firmware was updated successfully!</translation>
    </message>
    <message>
        <source>Чтение регистров: %v из %m</source>
        <translation>Reading registers: %v of %m</translation>
    </message>
    <message>
        <source>Сигнал</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>Журнал</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>Панели</source>
        <translation>Panes</translation>
    </message>
    <message>
        <source>Фактически: %1; шаг %2</source>
        <translation>Produced: %1; step %2</translation>
    </message>
    <message>
        <source>Поиск</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Гармонические колебания</source>
        <translation>Harmonic</translation>
    </message>
    <message>
        <source>Модуляция</source>
        <translation>Modulation</translation>
    </message>
    <message>
        <source>ЛЧМ</source>
        <translation>LFM</translation>
    </message>
    <message>
        <source>Профиль</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Начальная фаза, deg</source>
        <translation>Phase offset, deg</translation>
    </message>
    <message>
        <source>Амплитуда, {%, dB}</source>
        <translation>Amplitude, {%, dB}</translation>
    </message>
    <message>
        <source>Длительность, us</source>
        <translation>Duration, us</translation>
    </message>
    <message>
        <source>Включено</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Отключено</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Режим</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Пуск</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Добавить профиль</source>
        <translation>Add profile</translation>
    </message>
    <message>
        <source>Удалить профиль</source>
        <translation>Remove profile</translation>
    </message>
    <message>
        <source>Начальная частота, MHz</source>
        <translation>Start frequency, MHz</translation>
    </message>
    <message>
        <source>Девиация, MHz</source>
        <translation>Deviation, MHz</translation>
    </message>
    <message>
        <source>Установка начальной фазы</source>
        <translation>Phase reset</translation>
    </message>
    <message>
        <source>Нулевое приращение фазы</source>
        <translation>Zero phase increment</translation>
    </message>
    <message>
        <source>Циклическое повторение</source>
        <translation>Auto repeat</translation>
    </message>
    <message>
        <source>Преобразование фаза/амплитуда</source>
        <translation>Phase-to-amplitude conversion</translation>
    </message>
    <message>
        <source>Кусочно-линейная коррекция</source>
        <translation>Piecewise-linear correction</translation>
    </message>
    <message>
        <source>Масштаб диапазона коррекции</source>
        <translation>Correction range scale</translation>
    </message>
    <message>
        <source>Нижняя граница диапазона коррекции</source>
        <translation>Correction range lower limit</translation>
    </message>
    <message>
        <source>Заданный вами режим работы будет работать еще лучше, если отладочная плата будет подключена. Подключите, пожалуйста, отладочную плату и повторите попытку.</source>
        <translation>The mode you set will work much better with the evaluation board connected. Please connect the evaluation board and try again.</translation>
    </message>
    <message>
        <source>Общие настройки</source>
        <translation>General settings</translation>
    </message>
    <message>
        <source>только чтение</source>
        <translation>read only</translation>
    </message>
    <message>
        <source>только запись</source>
        <translation>write only</translation>
    </message>
    <message>
        <source>чтение и запись</source>
        <translation>read and write</translation>
    </message>
    <message>
        <source>Обновить все</source>
        <translation>Refresh all</translation>
    </message>
    <message>
        <source>Обновить регистр</source>
        <translation>Refresh register</translation>
    </message>
    <message>
        <source>Адреса: %1</source>
        <translation>Addresses: %1</translation>
    </message>
    <message>
        <source>Адрес %1, %2</source>
        <translation>Address %1, %2</translation>
    </message>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Предупреждение</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Информация</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Отладка</source>
        <translation>Debug</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Уровень</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>Позиция</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Сообщение</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Ошибки</source>
        <translation>Errors</translation>
    </message>
    <message>
        <source>Предупреждения</source>
        <translation>Warnings</translation>
    </message>
    <message>
        <source>Отладка и обмен с платой</source>
        <translation>Debug and board traffic</translation>
    </message>
    <message>
        <source>Фильтр</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Пауза</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Копировать выделенные записи</source>
        <translation>Copy the selected records</translation>
    </message>
    <message>
        <source>Записей: %1</source>
        <translation>Records: %1</translation>
    </message>
    <message>
        <source> из %1</source>
        <translation> of %1</translation>
    </message>
    <message>
        <source>; пропущено: %1</source>
        <translation>; missed: %1</translation>
    </message>
    <message>
        <source>; пауза</source>
        <translation>; paused</translation>
    </message>
    <message>
        <source>Регистр не выбран</source>
        <translation>No register selected</translation>
    </message>
    <message>
        <source> (Канал %1)</source>
        <translation> (Channel %1)</translation>
    </message>
    <message>
        <source>, профиль %1</source>
        <translation>, profile %1</translation>
    </message>
    <message>
        <source>Параметр</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Задано</source>
        <translation>Requested</translation>
    </message>
    <message>
        <source>Фактически</source>
        <translation>Produced</translation>
    </message>
    <message>
        <source>Разница</source>
        <translation>Difference</translation>
    </message>
    <message>
        <source>Сохранить график (PNG)...</source>
        <translation>Save plot (PNG)...</translation>
    </message>
    <message>
        <source>Сохранить данные (CSV)...</source>
        <translation>Save data (CSV)...</translation>
    </message>
    <message>
        <source>%1: %2; тактовая частота %3 MHz</source>
        <translation>%1: %2; clock frequency %3 MHz</translation>
    </message>
    <message>
        <source>Сохранить график</source>
        <translation>Save plot</translation>
    </message>
    <message>
        <source>Изображения PNG (*.png)</source>
        <translation>PNG images (*.png)</translation>
    </message>
    <message>
        <source>Сохранить данные</source>
        <translation>Save data</translation>
    </message>
    <message>
        <source>Файлы CSV (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл %1</source>
        <translation>Cannot save the file %1</translation>
    </message>
    <message>
        <source>Регистр %1</source>
        <translation>Register %1</translation>
    </message>
    <message>
        <source>Неизвестный код устройства: %1</source>
        <translation>Unknown device code: %1</translation>
    </message>
    <message>
        <source>Ошибка записи странцы %1</source>
        <translation>Page %1 write error</translation>
    </message>
    <message>
        <source>Неправильная контрольная сумма у страницы %1</source>
        <translation>Wrong checksum of page %1</translation>
    </message>
    <message>
        <source>Некорректный хендл устройства.</source>
        <translation>Invalid device handle.</translation>
    </message>
    <message>
        <source>Ошибка отправки кода.</source>
        <translation>Error sending the code.</translation>
    </message>
    <message>
        <source>Ошибка проверки очереди.</source>
        <translation>Error checking the queue.</translation>
    </message>
    <message>
        <source>Ошибка чтения данных.</source>
        <translation>Error reading data.</translation>
    </message>
    <message>
        <source>Невозможно открыть файл.</source>
        <translation>Cannot open the file.</translation>
    </message>
    <message>
        <source>Достигнут конец файла.</source>
        <translation>End of file reached.</translation>
    </message>
    <message>
        <source>Символ двоеточия не найден. Ошибка анализа файла.</source>
        <translation>Colon not found. File parsing error.</translation>
    </message>
    <message>
        <source>Адрес, указанный в файле, выходит за допустимые пределы!
Обработка остановлена!</source>
        <translation>An address in the file is out of range!
Processing stopped!</translation>
    </message>
    <message>
        <source>Неправильная контрольная сумма</source>
        <translation>Wrong checksum</translation>
    </message>
    <message>
        <source>Неизвестный тип записи</source>
        <translation>Unknown record type</translation>
    </message>
    <message>
        <source>Невозможно найти последнюю страницу</source>
        <translation>Cannot find the last page</translation>
    </message>
    <message>
        <source>Выбранная микропрограмма не подходит для данного устройства</source>
        <translation>The selected firmware does not fit this device</translation>
    </message>
    <message>
        <source>Неправильный код устройства</source>
        <translation>Wrong device code</translation>
    </message>
    <message>
        <source>Управление ЦВС</source>
        <translation>DDS control</translation>
    </message>
    <message>
        <source>Микроконтроллер</source>
        <translation>Microcontroller</translation>
    </message>
    <message>
        <source>Внешние входы</source>
        <translation>External inputs</translation>
    </message>
    <message>
        <source>Управление модуляцией</source>
        <translation>Modulation control</translation>
    </message>
    <message>
        <source>Метод записи</source>
        <translation>Write method</translation>
    </message>
    <message>
        <source>Параллельный интерфейс</source>
        <translation>Parallel interface</translation>
    </message>
    <message>
        <source>Интерфейс SPI</source>
        <translation>SPI interface</translation>
    </message>
    <message>
        <source>Управляющие сигналы</source>
        <translation>Control signals</translation>
    </message>
    <message>
        <source>Выключено</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Внешние выходы</source>
        <translation>External outputs</translation>
    </message>
    <message>
        <source>Тактовая частота, MHz</source>
        <translation>Clock frequency, MHz</translation>
    </message>
    <message>
        <source>ЦАП 1-го канала</source>
        <translation>Channel 1 DAC</translation>
    </message>
    <message>
        <source>Отключен</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Включен</source>
        <translation>On</translation>
    </message>
    <message>
        <source>ЦАП 2-го канала</source>
        <translation>Channel 2 DAC</translation>
    </message>
    <message>
        <source>Выход за допустимые пределы значений одного из полей. Проверьте введенные данные.</source>
        <translation>A field is out of its allowed range. Check the values entered.</translation>
    </message>
    <message>
        <source>Общие</source>
        <translation>Common</translation>
    </message>
    <message>
        <source>Канал 1</source>
        <translation>Channel 1</translation>
    </message>
    <message>
        <source>Канал 2</source>
        <translation>Channel 2</translation>
    </message>
    <message>
        <source>Регистр не найден</source>
        <translation>Register not found</translation>
    </message>
    <message>
        <source>Все</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Установить</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Режим не-ЛЧМ, чтение, запись: текущий профиль синтеза в 1 канале</source>
        <translation>Non-LFM mode, read, write: current synthesis profile of channel 1</translation>
    </message>
    <message>
        <source>Режим не-ЛЧМ, чтение, запись: текущий профиль синтеза во 2 канале;</source>
        <translation>Non-LFM mode, read, write: current synthesis profile of channel 2;</translation>
    </message>
    <message>
        <source>Запись: запуск соответствующей стадии ЛЧМ в 1 канале;
Чтение: текущая стадия ЛЧМ в 1 канале</source>
        <translation>Write: starts that LFM stage in channel 1;
Read: current LFM stage of channel 1</translation>
    </message>
    <message>
        <source>Запись: запуск соответствующей стадии ЛЧМ во 2 канале;
Чтение: текущая стадия ЛЧМ во 2 канале</source>
        <translation>Write: starts that LFM stage in channel 2;
Read: current LFM stage of channel 2</translation>
    </message>
    <message>
        <source>1: включение компаратора</source>
        <translation>1: comparator on</translation>
    </message>
    <message>
        <source>1: вкл. ЦАП 1</source>
        <translation>1: DAC 1 on</translation>
    </message>
    <message>
        <source>1: вкл. ЦАП 2</source>
        <translation>1: DAC 2 on</translation>
    </message>
    <message>
        <source>Коэффициент деления / умножения тактового сигнала.
При CSEL=0, коэффициент деления со входов CLKP, CLKM:
0: 1:1;
1: 1:2;
3: 1:4.
При CSEL=1, коэффициент деления частоты со входов CLKDP, CLKDM равен 1.</source>
        <translation>Clock division / multiplication ratio.
With CSEL=0, division ratio of the CLKP, CLKM inputs:
0: 1:1;
1: 1:2;
3: 1:4.
With CSEL=1, the frequency from the CLKDP, CLKDM inputs is divided by 1.</translation>
    </message>
    <message>
        <source>Разрешение выдачи на CSYNC частоты дискретизации, деленной на 4</source>
        <translation>Enables the sampling frequency divided by 4 on CSYNC</translation>
    </message>
    <message>
        <source>Разрешение использования входного сигнала CSYNC для синхронизации</source>
        <translation>Enables the CSYNC input signal for synchronization</translation>
    </message>
    <message>
        <source>Разрешение дополнительного деления частоты CSYNC на 2 (т.е. в итоге частота дискретизации делится на 8).</source>
        <translation>Enables an extra division of the CSYNC frequency by 2 (the sampling frequency is then divided by 8).</translation>
    </message>
    <message>
        <source>1: разрешение выхода SSCSn</source>
        <translation>1: SSCSn output enabled</translation>
    </message>
    <message>
        <source>1: дополнительная задержка входного сигнала CSYNC на 0.5 нс. Для случаев, когда не соблюдается t_sucsc</source>
        <translation>1: extra 0.5 ns delay of the CSYNC input signal, for when t_sucsc is not met</translation>
    </message>
    <message>
        <source>В не-ЛЧМ режиме:
0: активный профиль выбирается записью в регистр SEL_REG;
1: активный профиль выбирается аппаратно сигналами SEL.
В режиме ЛЧМ:
1: положительный фронт на входах SEL[0] – SEL[3] запускает стадию 1-4 ЛЧМ соответственно.</source>
        <translation>In non-LFM mode:
0: the active profile is selected by writing SEL_REG;
1: the active profile is selected in hardware by the SEL signals.
In LFM mode:
1: a rising edge on inputs SEL[0] – SEL[3] starts LFM stage 1-4 respectively.</translation>
    </message>
    <message>
        <source>1: сигналы SEL являются выходными в не-ЛЧМ режиме при отключенном LINK-интерфейсе и индицируют номер активного профиля. В режиме ЛЧМ, SEL[5:4] являются выходными и индицируют текущую стадию ЛЧМ.</source>
        <translation>1: in non-LFM mode with the LINK interface off, the SEL signals are outputs showing the active profile number. In LFM mode, SEL[5:4] are outputs showing the current LFM stage.</translation>
    </message>
    <message>
        <source>Фаза синхронизации. Задержка тактовой частоты вычислительного ядра относительно входного сигнала CSYNC, в тактах частоты дискретизации ЦАП.</source>
        <translation>Synchronization phase: delay of the core clock relative to the CSYNC input signal, in DAC sampling clock cycles.</translation>
    </message>
    <message>
        <source>Задержка выходного сигнала CSYNC, тактов ЦАП.</source>
        <translation>Delay of the CSYNC output signal, in DAC clock cycles.</translation>
    </message>
    <message>
        <source>Очистка регистров самотестирования</source>
        <translation>Clears the self-test registers</translation>
    </message>
    <message>
        <source>Очистка очередей данных LINK-интерфейса</source>
        <translation>Clears the LINK interface data queues</translation>
    </message>
    <message>
        <source>Сброс Tc и запуск приема данных с LINK-порта для режима внутренней синхронизации</source>
        <translation>Resets Tc and starts receiving LINK port data in internal synchronization mode</translation>
    </message>
    <message>
        <source>Остановка приема данных с LINK-порта для режима внутренней синхронизации</source>
        <translation>Stops receiving LINK port data in internal synchronization mode</translation>
    </message>
    <message>
        <source>Остановка ЛЧМ последовательности во 2 канале</source>
        <translation>Stops the LFM sequence in channel 2</translation>
    </message>
    <message>
        <source>Остановка ЛЧМ последовательности в 1 канале</source>
        <translation>Stops the LFM sequence in channel 1</translation>
    </message>
    <message>
        <source>Запуск ЛЧМ последовательности во 2-ом канале</source>
        <translation>Starts the LFM sequence in channel 2</translation>
    </message>
    <message>
        <source>Запуск ЛЧМ последовательности в 1-ом канале</source>
        <translation>Starts the LFM sequence in channel 1</translation>
    </message>
    <message>
        <source>Установка аккумулятора частоты 2-канала в значение CH2_LS_F1</source>
        <translation>Sets the channel 2 frequency accumulator to CH2_LS_F1</translation>
    </message>
    <message>
        <source>Установка аккумулятора частоты 1-канала в значение CH1_LS_F1</source>
        <translation>Sets the channel 1 frequency accumulator to CH1_LS_F1</translation>
    </message>
    <message>
        <source>Очистка аккумулятора фазы 2-канала</source>
        <translation>Clears the channel 2 phase accumulator</translation>
    </message>
    <message>
        <source>Очистка аккумулятора фазы 1-канала</source>
        <translation>Clears the channel 1 phase accumulator</translation>
    </message>
    <message>
        <source>Режим тактирования.
0: длительность символа равна T_csync*{TC_H, TC_L};
1: длительность символа равна T_csync*232/{TC_H, TC_L};
3: внешняя синхронизация. Переключение профилей происходит по положительному фронту на SEL2[0];</source>
        <translation>Timing mode.
0: symbol duration is T_csync*{TC_H, TC_L};
1: symbol duration is T_csync*232/{TC_H, TC_L};
3: external synchronization. Profiles switch on a rising edge of SEL2[0];</translation>
    </message>
    <message>
        <source>1 – включение LINK-интерфейса. В этом режиме линии SEL1 используются под LINK порт. В режиме LINK.on=1, регистры с адресами &gt;=0x1000 недоступны на запись.</source>
        <translation>1 – LINK interface on. In this mode the SEL1 lines serve the LINK port. With LINK.on=1, registers at addresses &gt;=0x1000 cannot be written.</translation>
    </message>
    <message>
        <source>1 = вкл. рандомизации фазы 2 канала.</source>
        <translation>1 = phase dithering of channel 2 on.</translation>
    </message>
    <message>
        <source>1 = вкл. рандомизации фазы 1 канала.</source>
        <translation>1 = phase dithering of channel 1 on.</translation>
    </message>
    <message>
        <source>0: рандомизация амплитуды перед ограничением разрядности в 1 канале выключена; 
1: амплитуда шума 0.5*LSB ЦАП;
2: зарезервировано;
3: амплитуда шума 8*LSB ЦАП.</source>
        <translation>0: amplitude dithering before truncation in channel 1 off; 
1: noise amplitude 0.5*LSB of the DAC;
2: reserved;
3: noise amplitude 8*LSB of the DAC.</translation>
    </message>
    <message>
        <source>0: рандомизация амплитуды перед ограничением разрядности в 2 канале выключена; 
1: амплитуда шума 0.5*LSB ЦАП;
2: зарезервировано;
3: амплитуда шума 8*LSB ЦАП.
При этом в режиме adith1=adith2=3 гарантируется, что мгновенные значения выбеляющего шума для двух каналов равны по модулю и противоположны по знаку, т.е. их сумма равна нулю.</source>
        <translation>0: amplitude dithering before truncation in channel 2 off; 
1: noise amplitude 0.5*LSB of the DAC;
2: reserved;
3: noise amplitude 8*LSB of the DAC.
With adith1=adith2=3 the instantaneous dither noise values of the two channels are guaranteed equal in magnitude and opposite in sign, i.e. their sum is zero.</translation>
    </message>
    <message>
        <source>0: сигнал каждого канала поступает на «свой» ЦАП
1: сигнал 1 канала подается на оба ЦАПа.
2: сигнал 2 канала подается на оба ЦАПа.
3: сигналы каналов суммируются перед ограничением разрядности и подаются на оба ЦАПа.
Режим суммирования позволяет при параллельном соединении выходов ЦАП увеличить эффективную разрядность на 1 бит, а добавление при этом противофазного шума ( adith1=adith2=3) позволяет снизить влияние глитчей и дифференциальной нелинейности ЦАП.</source>
        <translation>0: each channel&apos;s signal goes to its own DAC
1: the channel 1 signal goes to both DACs.
2: the channel 2 signal goes to both DACs.
3: the channel signals are summed before truncation and go to both DACs.
With the DAC outputs in parallel, summing adds 1 bit of effective resolution, and adding antiphase noise ( adith1=adith2=3) reduces the effect of glitches and of the DAC&apos;s differential nonlinearity.</translation>
    </message>
    <message>
        <source>1: включение режима ЛЧМ.</source>
        <translation>1: LFM mode on.</translation>
    </message>
    <message>
        <source>1: отключение преобразования фаза/амплитуда</source>
        <translation>1: phase-to-amplitude conversion off</translation>
    </message>
    <message>
        <source>1: установка частоты в начале стадии 3 в значение CHx_LS_F2</source>
        <translation>1: sets the frequency to CHx_LS_F2 at the start of stage 3</translation>
    </message>
    <message>
        <source>1: установка частоты в начале стадии 1 в значение CHx_LS_F1.</source>
        <translation>1: sets the frequency to CHx_LS_F1 at the start of stage 1.</translation>
    </message>
    <message>
        <source>Сброс фазы в CHx_LS_Ph2 в начале стадии 3.</source>
        <translation>Resets the phase to CHx_LS_Ph2 at the start of stage 3.</translation>
    </message>
    <message>
        <source>Сброс фазы в CHx_LS_Ph1 в начале стадии 1.</source>
        <translation>Resets the phase to CHx_LS_Ph1 at the start of stage 1.</translation>
    </message>
    <message>
        <source>0: выключение сигнала во 2-ой стадии.</source>
        <translation>0: signal off in stage 2.</translation>
    </message>
    <message>
        <source>0: выключение сигнала в 4-ой стадии.</source>
        <translation>0: signal off in stage 4.</translation>
    </message>
    <message>
        <source>1: в ЛЧМ режиме включение кусочно-линейной коррекции сигнала.</source>
        <translation>1: piecewise-linear signal correction on in LFM mode.</translation>
    </message>
    <message>
        <source>1: нулевое приращение фазы в стадии 2</source>
        <translation>1: zero phase increment in stage 2</translation>
    </message>
    <message>
        <source>1: нулевое приращение фазы в стадии 4</source>
        <translation>1: zero phase increment in stage 4</translation>
    </message>
    <message>
        <source>Автоповтор ЛЧМ последовательности (переход к стадии 1 по окончании стадии 4).</source>
        <translation>Auto repeat of the LFM sequence (back to stage 1 after stage 4).</translation>
    </message>
    <message>
        <source>Масштаб диапазона коррекции сигнала</source>
        <translation>Signal correction range scale</translation>
    </message>
    <message>
        <source>Регистр программного сброса</source>
        <translation>Software reset register</translation>
    </message>
    <message>
        <source>Идентификатор устройства, только чтение</source>
        <translation>Device identifier, read only</translation>
    </message>
    <message>
        <source>Выбор активного профиля синтеза</source>
        <translation>Active synthesis profile selection</translation>
    </message>
    <message>
        <source>Регистр управления</source>
        <translation>Control register</translation>
    </message>
    <message>
        <source>Управление синхронизацией</source>
        <translation>Synchronization control</translation>
    </message>
    <message>
        <source>Очистка акумуляторов фазы, запуск и остановка ЛЧМ</source>
        <translation>Phase accumulator clearing, LFM start and stop</translation>
    </message>
    <message>
        <source>Управление LINK-интерфейсом</source>
        <translation>LINK interface control</translation>
    </message>
    <message>
        <source>Управление потоком данных и рандомизацией</source>
        <translation>Data flow and dithering control</translation>
    </message>
    <message>
        <source>Делитель чиповой скорости, биты [15:0]</source>
        <translation>Chip rate divider, bits [15:0]</translation>
    </message>
    <message>
        <source>Делитель чиповой скорости, биты [31:16]</source>
        <translation>Chip rate divider, bits [31:16]</translation>
    </message>
    <message>
        <source>Отладочный регистр: фиксация текущего состояния каналов для последующего считывания</source>
        <translation>Debug register: latches the current channel state for reading</translation>
    </message>
    <message>
        <source>Отладочный регистр: текущее состояние выводов SEL</source>
        <translation>Debug register: current state of the SEL pins</translation>
    </message>
    <message>
        <source>Отладочный регистр: эффективный SEL</source>
        <translation>Debug register: effective SEL</translation>
    </message>
    <message>
        <source>Управление синтезом ЛЧМ</source>
        <translation>LFM synthesis control</translation>
    </message>
    <message>
        <source>Нижняя граница корректируемого диапазона частот</source>
        <translation>Lower limit of the corrected frequency range</translation>
    </message>
    <message>
        <source>Управление временем переключения параметров синтеза</source>
        <translation>Synthesis parameter switching time control</translation>
    </message>
    <message>
        <source>Регистр длительности 1-ой фазы ЛЧМ-сигнала [15:0]</source>
        <translation>LFM stage 1 duration register [15:0]</translation>
    </message>
    <message>
        <source>Регистр длительности 1-ой фазы ЛЧМ-сигнала [31:16]</source>
        <translation>LFM stage 1 duration register [31:16]</translation>
    </message>
    <message>
        <source>Регистр длительности 1-ой фазы ЛЧМ-сигнала [45:32]</source>
        <translation>LFM stage 1 duration register [45:32]</translation>
    </message>
    <message>
        <source>Регистр длительности 2-ой фазы ЛЧМ-сигнала [15:0]</source>
        <translation>LFM stage 2 duration register [15:0]</translation>
    </message>
    <message>
        <source>Регистр длительности 2-ой фазы ЛЧМ-сигнала [31:16]</source>
        <translation>LFM stage 2 duration register [31:16]</translation>
    </message>
    <message>
        <source>Регистр длительности 2-ой фазы ЛЧМ-сигнала [45:32]</source>
        <translation>LFM stage 2 duration register [45:32]</translation>
    </message>
    <message>
        <source>Регистры длительности 3-й фазы ЛЧМ-сигнала [15:0]</source>
        <translation>LFM stage 3 duration registers [15:0]</translation>
    </message>
    <message>
        <source>Регистры длительности 3-й фазы ЛЧМ-сигнала [31:16]</source>
        <translation>LFM stage 3 duration registers [31:16]</translation>
    </message>
    <message>
        <source>Регистры длительности 3-й фазы ЛЧМ-сигнала [45:32]</source>
        <translation>LFM stage 3 duration registers [45:32]</translation>
    </message>
    <message>
        <source>Регистры длительности 4-й фазы ЛЧМ-сигнала [15:0]</source>
        <translation>LFM stage 4 duration registers [15:0]</translation>
    </message>
    <message>
        <source>Регистры длительности 4-й фазы ЛЧМ-сигнала [31:16]</source>
        <translation>LFM stage 4 duration registers [31:16]</translation>
    </message>
    <message>
        <source>Регистры длительности 4-й фазы ЛЧМ-сигнала [45:32]</source>
        <translation>LFM stage 4 duration registers [45:32]</translation>
    </message>
    <message>
        <source>Регистр начальной частоты ЛЧМ 1 [15:0]</source>
        <translation>LFM start frequency register 1 [15:0]</translation>
    </message>
    <message>
        <source>Регистр начальной частоты ЛЧМ 1 [31:16]</source>
        <translation>LFM start frequency register 1 [31:16]</translation>
    </message>
    <message>
        <source>Регистр начальной частоты ЛЧМ 1 [45:32]</source>
        <translation>LFM start frequency register 1 [45:32]</translation>
    </message>
    <message>
        <source>Регистр начальной частоты ЛЧМ 2 [15:0]</source>
        <translation>LFM start frequency register 2 [15:0]</translation>
    </message>
    <message>
        <source>Регистр начальной частоты ЛЧМ 2 [31:26]</source>
        <translation>LFM start frequency register 2 [31:26]</translation>
    </message>
    <message>
        <source>Регистр начальной частоты ЛЧМ 2 [45:32]</source>
        <translation>LFM start frequency register 2 [45:32]</translation>
    </message>
    <message>
        <source>Регистр начальной фазы ЛЧМ 1</source>
        <translation>LFM start phase register 1</translation>
    </message>
    <message>
        <source>Регистр начальной фазы ЛЧМ 2</source>
        <translation>LFM start phase register 2</translation>
    </message>
    <message>
        <source>Регистр приращения частоты 1 [15:0]</source>
        <translation>Frequency increment register 1 [15:0]</translation>
    </message>
    <message>
        <source>Регистр приращения частоты 1 [31:16]</source>
        <translation>Frequency increment register 1 [31:16]</translation>
    </message>
    <message>
        <source>Регистр приращения частоты 1 [45:32]</source>
        <translation>Frequency increment register 1 [45:32]</translation>
    </message>
    <message>
        <source>Регистр приращения частоты 2 [15:0]</source>
        <translation>Frequency increment register 2 [15:0]</translation>
    </message>
    <message>
        <source>Регистр приращения частоты 2 [31:26]</source>
        <translation>Frequency increment register 2 [31:26]</translation>
    </message>
    <message>
        <source>Регистр приращения частоты 2 [45:32]</source>
        <translation>Frequency increment register 2 [45:32]</translation>
    </message>
    <message>
        <source>Приращение фазы [15:0]</source>
        <translation>Phase increment [15:0]</translation>
    </message>
    <message>
        <source>Приращение фазы [31:16]</source>
        <translation>Phase increment [31:16]</translation>
    </message>
    <message>
        <source>Приращение фазы [47:32]</source>
        <translation>Phase increment [47:32]</translation>
    </message>
    <message>
        <source>Смещение фазы</source>
        <translation>Phase offset</translation>
    </message>
    <message>
        <source>Коэффициент умножения</source>
        <translation>Multiplication factor</translation>
    </message>
    <message>
        <source>Постоянное смещение</source>
        <translation>DC offset</translation>
    </message>
    <message>
        <source>Номер активного профиля</source>
        <translation>Active profile number</translation>
    </message>
    <message>
        <source>Выход 1 подканала</source>
        <translation>Subchannel 1 output</translation>
    </message>
    <message>
        <source>Выход 2 подканала</source>
        <translation>Subchannel 2 output</translation>
    </message>
    <message>
        <source>Выход 3 подканала</source>
        <translation>Subchannel 3 output</translation>
    </message>
    <message>
        <source>Выход 4 подканала</source>
        <translation>Subchannel 4 output</translation>
    </message>
    <message>
        <source>Регистр приращения фазы [15:0]</source>
        <translation>Phase increment register [15:0]</translation>
    </message>
    <message>
        <source>Регистр приращения фазы [31:16]</source>
        <translation>Phase increment register [31:16]</translation>
    </message>
    <message>
        <source>Регистр приращения фазы [45:32]</source>
        <translation>Phase increment register [45:32]</translation>
    </message>
    <message>
        <source>Регистр управления фазой</source>
        <translation>Phase control register</translation>
    </message>
    <message>
        <source>Регистр управления амплитудой</source>
        <translation>Amplitude control register</translation>
    </message>
    <message>
        <source>Регистр управления смещением выходного сигнала</source>
        <translation>Output offset control register</translation>
    </message>
    <message>
        <source>Регистр длительности 1-ой фазы ЛЧМ-сигнала</source>
        <translation>LFM stage 1 duration register</translation>
    </message>
    <message>
        <source>Регистры длительности 2-ой фазы ЛЧМ-сигнала</source>
        <translation>LFM stage 2 duration registers</translation>
    </message>
    <message>
        <source>Регистры длительности 3-й фазы ЛЧМ-сигнала</source>
        <translation>LFM stage 3 duration registers</translation>
    </message>
    <message>
        <source>Регистры длительности 4-й фазы ЛЧМ-сигнала</source>
        <translation>LFM stage 4 duration registers</translation>
    </message>
    <message>
        <source>Регистр начальной частоты ЛЧМ 1</source>
        <translation>LFM start frequency register 1</translation>
    </message>
    <message>
        <source>Регистр начальной частоты ЛЧМ 2</source>
        <translation>LFM start frequency register 2</translation>
    </message>
    <message>
        <source>Регистр приращения частоты 1</source>
        <translation>Frequency increment register 1</translation>
    </message>
    <message>
        <source>Регистр приращения частоты 2</source>
        <translation>Frequency increment register 2</translation>
    </message>
    <message>
        <source>Приращение фазы</source>
        <translation>Phase increment</translation>
    </message>
    <message>
        <source>Регистр приращения фазы</source>
        <translation>Phase increment register</translation>
    </message>
    <message>
        <source>Невозможно вычислить код регистра: значение параметра не является конечным числом.</source>
        <translation>Cannot compute the register code: the parameter value is not a finite number.</translation>
    </message>
    <message>
        <source>Файл сохраненного профиля имеет несовместимый с этой версией программы формат.
Возможно он был создан программой более ранней версии</source>
        <translation>The saved file has a format this version of the program cannot read.
It may have been made by an earlier version</translation>
    </message>
    <message>
        <source>Файл конфигурации поврежден: число профилей модуляции больше, чем вмещает оставшаяся часть файла.</source>
        <translation>The configuration file is damaged: more modulation profiles than the rest of the file holds.</translation>
    </message>
    <message>
        <source>Файл конфигурации поврежден: номер профиля вне диапазона от 0 до 63.</source>
        <translation>The configuration file is damaged: a profile number outside 0 to 63.</translation>
    </message>
    <message>
        <source>Не удалось открыть файл конфигурации.</source>
        <translation>Cannot open the configuration file.</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл конфигурации.</source>
        <translation>Cannot save the configuration file.</translation>
    </message>
    <message>
        <source>Без комментариев</source>
        <translation>No comment</translation>
    </message>
    <message>
        <source>Неожиданный конец файла конфигурации.</source>
        <translation>Unexpected end of the configuration file.</translation>
    </message>
    <message>
        <source>Файл конфигурации поврежден: длина строки больше оставшейся части файла.</source>
        <translation>The configuration file is damaged: a string is longer than the rest of the file.</translation>
    </message>
    <message>
        <source>Не установлена</source>
        <translation>Not installed</translation>
    </message>
    <message>
        <source>не известен</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>не известно</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>не известна</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>Порченая прошивка.</source>
        <translation>Corrupt firmware image.</translation>
    </message>
    <message>
        <source>Ошибка установки кодов флеш-ключей.</source>
        <translation>Error setting the flash keys.</translation>
    </message>
    <message>
        <source>Ошибка удаления страницы проверки сигнатуры</source>
        <translation>Error erasing the signature page</translation>
    </message>
    <message>
        <source>Ошибка записи проверочной подписи.</source>
        <translation>Error writing the signature.</translation>
    </message>
    <message>
        <source>Ошибка проверки подписи</source>
        <translation>Signature check error</translation>
    </message>
    <message>
        <source>Ошибка очистки кодов флеш-ключей</source>
        <translation>Error clearing the flash keys</translation>
    </message>
    <message>
        <source>Эмуляция устройства</source>
        <translation>Device emulation</translation>
    </message>
    <message>
        <source>Ошибка при установке метода управления ЦВС.
Переведите переключатель XS2 в положение EXT.</source>
        <translation>Cannot set the DDS control method.
Set switch XS2 to EXT.</translation>
    </message>
    <message>
        <source>Ошибка при установке метода управления ЦВС.
Переведите переключатель XS2 в положение MC.</source>
        <translation>Cannot set the DDS control method.
Set switch XS2 to MC.</translation>
    </message>
    <message>
        <source>Ошибка при установке метода управления модуляцией.
Переведите переключатель XS3 в положение EXT.</source>
        <translation>Cannot set the modulation control method.
Set switch XS3 to EXT.</translation>
    </message>
    <message>
        <source>Ошибка при установке метода управления модуляцией.
Переведите переключатель XS3 в положение MC.</source>
        <translation>Cannot set the modulation control method.
Set switch XS3 to MC.</translation>
    </message>
    <message>
        <source>Ошибка при установке управляющих сигналов.
Переведите движковые переключатели XS2 и XS3 в положение MC.</source>
        <translation>Cannot set the control signals.
Set slide switches XS2 and XS3 to MC.</translation>
    </message>
    <message>
        <source>Устройство не подключено.</source>
        <translation>The device is not connected.</translation>
    </message>
    <message>
        <source>Отладочная плата не подключена.</source>
        <translation>The evaluation board is not connected.</translation>
    </message>
    <message>
        <source>Не удалось обнаружить источник тактового сигнала.</source>
        <translation>No clock source detected.</translation>
    </message>
    <message>
        <source>Не задана длительность профиля модуляции.</source>
        <translation>A modulation profile has no duration.</translation>
    </message>
    <message>
        <source>Такое поле уже добавлено</source>
        <translation>This field has already been added</translation>
    </message>
    <message>
        <source>Нет такого поля</source>
        <translation>No such field</translation>
    </message>
    <message>
        <source>Такой регистр уже есть</source>
        <translation>This register already exists</translation>
    </message>
    <message>
        <source>Снимки регистров (*.json *.txt);;Все файлы (*)</source>
        <translation>Register snapshots (*.json *.txt);;All files (*)</translation>
    </message>
    <message>
        <source>в снимке нет этого регистра</source>
        <translation>not in the snapshot</translation>
    </message>
    <message>
        <source>в снимке без значения</source>
        <translation>in the snapshot without a value</translation>
    </message>
    <message>
        <source>в снимке %1</source>
        <translation>%1 in the snapshot</translation>
    </message>
    <message>
        <source>Сохранить снимок регистров...</source>
        <translation>Save register snapshot...</translation>
    </message>
    <message>
        <source>Сравнить со снимком...</source>
        <translation>Compare with snapshot...</translation>
    </message>
    <message>
        <source>Сбросить сравнение</source>
        <translation>Clear comparison</translation>
    </message>
    <message>
        <source>Снимок</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>Предыдущее отличие</source>
        <translation>Previous difference</translation>
    </message>
    <message>
        <source>Следующее отличие</source>
        <translation>Next difference</translation>
    </message>
    <message>
        <source>Отличается от снимка: </source>
        <translation>Differs from the snapshot: </translation>
    </message>
    <message>
        <source>%1 отличается от снимка: </source>
        <translation>%1 differs from the snapshot: </translation>
    </message>
    <message>
        <source>Сохранить снимок регистров</source>
        <translation>Save register snapshot</translation>
    </message>
    <message>
        <source>Сравнить со снимком</source>
        <translation>Compare with snapshot</translation>
    </message>
    <message>
        <source>Отличий от снимка %1 нет</source>
        <translation>No differences from snapshot %1</translation>
    </message>
    <message>
        <source>Отличий от снимка %1: %2</source>
        <translation>Differences from snapshot %1: %2</translation>
    </message>
    <message>
        <source>Недопустимый канал (нужно 1, 2 или -): %1</source>
        <translation>Invalid channel (1, 2 or - expected): %1</translation>
    </message>
    <message>
        <source>Недопустимый профиль (нужно 0..63, all или -): %1</source>
        <translation>Invalid profile (0..63, all or - expected): %1</translation>
    </message>
    <message>
        <source>Недопустимое значение (нужно 0..0xFFFF или -): %1</source>
        <translation>Invalid value (0..0xFFFF or - expected): %1</translation>
    </message>
    <message>
        <source>Нет поля %1</source>
        <translation>Missing field %1</translation>
    </message>
    <message>
        <source>Ошибка JSON в байте %1</source>
        <translation>JSON error at byte %1</translation>
    </message>
    <message>
        <source>Файл больше, МБ: %1</source>
        <translation>File larger than %1 MB</translation>
    </message>
    <message>
        <source>Отладочная плата отключена.</source>
        <translation>The evaluation board has been unplugged.</translation>
    </message>
    <message>
        <source>Не удалось сохранить снимок регистров.</source>
        <translation>Could not save the register snapshot.</translation>
    </message>
    <message>
        <source>Не удалось открыть файл.</source>
        <translation>Could not open the file.</translation>
    </message>
    <message>
        <source>Это не снимок регистров.</source>
        <translation>This is not a register snapshot.</translation>
    </message>
    <message>
        <source>Это не список регистров.</source>
        <translation>This is not a list of registers.</translation>
    </message>
    <message>
        <source>не строка снимка</source>
        <translation>not a snapshot line</translation>
    </message>
    <message>
        <source>В нём нет ни одного регистра.</source>
        <translation>It contains no registers.</translation>
    </message>
    <message>
        <source>Допустимо: %1</source>
        <translation>Allowed: %1</translation>
    </message>
    <message>
        <source>Файл конфигурации %1 содержит недопустимое значение. %2</source>
        <translation>The configuration file %1 holds a value out of range. %2</translation>
    </message>
    <message>
        <source>Профиль %1: %2</source>
        <translation>Profile %1: %2</translation>
    </message>
    <message>
        <source>Стадия %1: %2</source>
        <translation>Stage %1: %2</translation>
    </message>
    <message>
        <source>Канал %1: %2</source>
        <translation>Channel %1: %2</translation>
    </message>
    <message>
        <source>%1 %2 вне допустимых пределов: %3.</source>
        <translation>%1 %2 is out of range: %3.</translation>
    </message>
    <message>
        <source>от %1 до %2</source>
        <translation>from %1 to %2</translation>
    </message>
    <message>
        <source>от %1 и меньше %2</source>
        <translation>from %1 to below %2</translation>
    </message>
    <message>
        <source>больше %1 и меньше %2</source>
        <translation>above %1 and below %2</translation>
    </message>
    <message>
        <source>не меньше %1</source>
        <translation>at least %1</translation>
    </message>
    <message>
        <source>больше %1</source>
        <translation>above %1</translation>
    </message>
    <message>
        <source>любое конечное число</source>
        <translation>any finite number</translation>
    </message>
    <message>
        <source>%1 при тактовой частоте %2</source>
        <translation>%1 at a clock of %2</translation>
    </message>
    <message>
        <source>Начальная частота</source>
        <translation>Start frequency</translation>
    </message>
    <message>
        <source>Начальная частота + девиация</source>
        <translation>Start frequency + deviation</translation>
    </message>
    <message>
        <source>Девиация</source>
        <translation>Deviation</translation>
    </message>
    <message>
        <source>Длительность стадии</source>
        <translation>Stage duration</translation>
    </message>
    <message>
        <source>Длительность профиля</source>
        <translation>Profile duration</translation>
    </message>
    <message>
        <source>Выходы SEL</source>
        <translation>SEL outputs</translation>
    </message>
    <message>
        <source>Номер профиля</source>
        <translation>Profile number</translation>
    </message>
    <message>
        <source>Канал</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Значение регистра %1</source>
        <translation>Value of register %1</translation>
    </message>
    <message>
        <source>Значение поля %1</source>
        <translation>Value of field %1</translation>
    </message>
    <message>
        <source>Регистр %1 (%2)</source>
        <translation>Register %1 (%2)</translation>
    </message>
    <message>
        <source>Нет отладочной платы в режиме обновления микропрограммы с номером %1.</source>
        <translation>There is no evaluation board in firmware update mode with number %1.</translation>
    </message>
    <message>
        <source>Нет отладочной платы с номером %1.</source>
        <translation>There is no evaluation board with number %1.</translation>
    </message>
    <message>
        <source>Нет отладочной платы в режиме обновления микропрограммы.</source>
        <translation>There is no evaluation board in firmware update mode.</translation>
    </message>
    <message>
        <source>Нет такого файла или каталога</source>
        <translation>No such file or directory</translation>
    </message>
    <message>
        <source>Отказано в доступе</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>Это каталог</source>
        <translation>Is a directory</translation>
    </message>
    <message>
        <source>Это не каталог</source>
        <translation>Not a directory</translation>
    </message>
    <message>
        <source>На устройстве не осталось места</source>
        <translation>No space left on device</translation>
    </message>
    <message>
        <source>Файловая система доступна только для чтения</source>
        <translation>Read-only file system</translation>
    </message>
    <message>
        <source>Файл слишком велик</source>
        <translation>File too large</translation>
    </message>
    <message>
        <source>Строка %1: %2</source>
        <translation>Line %1: %2</translation>
    </message>
    <message>
        <source>Не удалось сохранить настройки.</source>
        <translation>Could not save the settings.</translation>
    </message>
    <message>
        <source>Код устройства: %1</source>
        <translation>Device code: %1</translation>
    </message>
    <message>
        <source>Описание: %1</source>
        <translation>Description: %1</translation>
    </message>
    <message>
        <source>Версия: %1</source>
        <translation>Version: %1</translation>
    </message>
    <message>
        <source>Подпись: %1</source>
        <translation>Signature: %1</translation>
    </message>
    <message>
        <source>Подпись: %1 (нет)</source>
        <translation>Signature: %1 (none)</translation>
    </message>
    <message>
        <source>Файл: код устройства %1, %2, версия %3</source>
        <translation>File: device code %1, %2, version %3</translation>
    </message>
    <message>
        <source>Нет отладочной платы в режиме обновления микропрограммы с серийным номером %1.</source>
        <translation>There is no evaluation board in firmware update mode with serial number %1.</translation>
    </message>
    <message>
        <source>Нет отладочной платы с серийным номером %1.</source>
        <translation>There is no evaluation board with serial number %1.</translation>
    </message>
    <message>
        <source>сохранённые настройки (%1) и новые каналы</source>
        <translation>the stored settings (%1) and new channels</translation>
    </message>
    <message>
        <source>Сохранить записи в регистры микросхемы, которые приводят только что включённую плату к настройкам и режиму из окна: заголовок C, список или пакет команд</source>
        <translation>Save the chip register writes that bring a freshly powered board to the window&apos;s settings and mode: a C header, a list or a command batch</translation>
    </message>
    <message>
        <source>Экспорт последовательности записи...</source>
        <translation>Export register write sequence...</translation>
    </message>
    <message>
        <source>Экспорт последовательности записи</source>
        <translation>Export register write sequence</translation>
    </message>
    <message>
        <source>Записи в регистры микросхемы, которые приводят только что включённую плату к настройкам и параметрам каналов из окна программы. Плата для этого не нужна.</source>
        <translation>The chip register writes that bring a freshly powered board to the settings and channel values in this window. No board is needed for this.</translation>
    </message>
    <message>
        <source>После подключения</source>
        <translation>After connecting</translation>
    </message>
    <message>
        <source>Без запуска режима</source>
        <translation>No mode</translation>
    </message>
    <message>
        <source>Канал запуска:</source>
        <translation>Channel:</translation>
    </message>
    <message>
        <source>Сохранить...</source>
        <translation>Save...</translation>
    </message>
    <message>
        <source>Заголовок C (*.h)</source>
        <translation>C header (*.h)</translation>
    </message>
    <message>
        <source>Список записей (*.txt)</source>
        <translation>List of writes (*.txt)</translation>
    </message>
    <message>
        <source>Пакет команд riradevir-cli (*.batch)</source>
        <translation>riradevir-cli batch (*.batch)</translation>
    </message>
    <message>
        <source>окно программы</source>
        <translation>the program window</translation>
    </message>
    <message>
        <source>Формат последовательности записи выбирается расширением файла: %1.
%2</source>
        <translation>The file name extension chooses the format of the write sequence: %1.
%2</translation>
    </message>
    <message>
        <source>Последовательность записи сохранена: %1 (записей: %2)</source>
        <translation>Write sequence saved: %1 (%2 writes)</translation>
    </message>
    <message>
        <source>%1, канал %2</source>
        <translation>%1, channel %2</translation>
    </message>
    <message>
        <source>%1, канал %2, все профили</source>
        <translation>%1, channel %2, all profiles</translation>
    </message>
    <message>
        <source>%1, канал %2, профиль %3</source>
        <translation>%1, channel %2, profile %3</translation>
    </message>
    <message>
        <source>плата: длительность профиля %1, шагов %2</source>
        <translation>board: profile duration %1, %2 steps</translation>
    </message>
    <message>
        <source>плата: запуск переключения профилей в канале %1</source>
        <translation>board: profile switching started in channel %1</translation>
    </message>
    <message>
        <source>плата: остановка переключения профилей в канале %1</source>
        <translation>board: profile switching stopped in channel %1</translation>
    </message>
    <message>
        <source>плата: %1 = %2</source>
        <translation>board: %1 = %2</translation>
    </message>
    <message>
        <source>плата: команда %1</source>
        <translation>board: command %1</translation>
    </message>
    <message>
        <source>В снимке есть регистр, которого нет в карте микросхемы: %1</source>
        <translation>The snapshot lists a register the chip map lacks: %1</translation>
    </message>
    <message>
        <source>Сравнено регистров: %1, записано: %2, не приняли значение: %3. Пропущено: только для чтения %4, только для записи %5, без значения в снимке %6.</source>
        <translation>Registers compared: %1, written: %2, did not take their value: %3. Skipped: read-only %4, write-only %5, without a value in the snapshot %6.</translation>
    </message>
    <message>
        <source>Регистров, не принявших значение из снимка: %1.</source>
        <translation>Registers that did not take their value from the snapshot: %1.</translation>
    </message>
    <message>
        <source>Подключение: проверка тактового генератора, параметры платы</source>
        <translation>Connection: clock check, board settings</translation>
    </message>
    <message>
        <source>Канал %1: запуск, %2</source>
        <translation>Channel %1: start, %2</translation>
    </message>
    <message>
        <source>нет регистра по этому адресу</source>
        <translation>no register at this address</translation>
    </message>
    <message>
        <source>Последовательность записи в регистры микросхемы: riradevir %1</source>
        <translation>Chip register write sequence: riradevir %1</translation>
    </message>
    <message>
        <source>Источник: %1</source>
        <translation>Source: %1</translation>
    </message>
    <message>
        <source>Параметры платы</source>
        <translation>Board settings</translation>
    </message>
    <message>
        <source>%1: задано %2 %4, получено %3 %4</source>
        <translation>%1: typed %2 %4, produced %3 %4</translation>
    </message>
    <message>
        <source>Режим не запускается.</source>
        <translation>No mode is started.</translation>
    </message>
    <message>
        <source>Записей в регистры: %1</source>
        <translation>Register writes: %1</translation>
    </message>
    <message>
        <source>Что делает микроконтроллер платы (не запись в регистр), отмечено там, где это происходит.</source>
        <translation>What the board&apos;s microcontroller does (not a register write) is noted where it happens.</translation>
    </message>
    <message>
        <source>Одна запись: 16-битный адрес регистра и значение.</source>
        <translation>One write: the 16-bit register address and the value.</translation>
    </message>
    <message>
        <source>Не удалось сохранить последовательность записи.</source>
        <translation>Could not save the write sequence.</translation>
    </message>
    <message>
        <source>Запись снимка в плату: %v из %m</source>
        <translation>Writing snapshot to board: %v of %m</translation>
    </message>
    <message>
        <source>%1: в снимке %2, на плате %3</source>
        <translation>%1: %2 in the snapshot, %3 on the board</translation>
    </message>
    <message>
        <source>без значения</source>
        <translation>no value</translation>
    </message>
    <message>
        <source>Записать снимок в плату...</source>
        <translation>Write snapshot to board...</translation>
    </message>
    <message>
        <source>Сохранить значения всех регистров, сравнить их со снимком или записать снимок в плату</source>
        <translation>Save the values of all registers, compare them with a snapshot or write a snapshot to the board</translation>
    </message>
    <message>
        <source>Записать снимок в плату</source>
        <translation>Write snapshot to board</translation>
    </message>
    <message>
        <source>параметры и каналы новой платы</source>
        <translation>a new board's options and channels</translation>
    </message>
</context>
</TS>
