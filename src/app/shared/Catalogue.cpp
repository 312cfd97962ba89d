/*
 * Holds texts keyed by short ASCII names, each in English, Russian and Ukrainian, in two
 * compile-time tables: fixed texts, and texts whose wording depends on a count. Fixed texts are
 * found through a hash that is built from the first table on the first lookup and kept for the
 * rest of the run; counted texts are found by a linear scan of the second table. A language code
 * picks the column, and anything other than exactly "ru" or "ua" falls back to English. pluralForm
 * picks which of a counted entry's forms fits a number. The returned strings point into the static
 * tables instead of owning copies, so they stay valid for the program's life.
 */
#include "Catalogue.h"

#include "Platform.h"

#include <QHash>

#include <array>
#include <iterator>
#include <string>

namespace
{

// One fixed text in three languages. The member order en, ru, ua matches the column indexes 0, 1
// and 2 that column() returns and text() uses, so reordering the members would swap languages in
// every lookup.
struct Entry {
    // Converted from Latin-1 to become the hash key. Punctuation is part of the key: "lident" and
    // "lident:" are two separate entries, as are "cdbconn." and "cdbconnd". A caller must pass the
    // key exactly, with no trimming or case folding.
    const char *key;
    // Points to a static UTF-16 literal with a terminating zero; wrap() measures it up to that
    // zero, so an embedded zero would cut the text short. An empty literal is allowed and gives an
    // empty, non-null string; for example, "lab15" is empty in English only.
    const char16_t *en;
    // Russian column, index 1; chosen when the language code is exactly "ru".
    const char16_t *ru;
    // Ukrainian column, index 2; chosen when the language code is exactly "ua".
    const char16_t *ua;
};

// Keep this file UTF-8; every text must also fit Windows-1251, which the log file and database use.
// "\r" separates the lines of a multi-line message box.
// clang-format off
constexpr Entry kEntries[] = {
    {"iprog", u"Bibliora", u"Bibliora", u"Bibliora"},
    {"iver", u"2.3", u"2.3", u"2.3"},
    {"ibuild", u"83", u"83", u"83"},
    {"iplatf", BIBLIORA_PLATFORM_WORD, BIBLIORA_PLATFORM_WORD, BIBLIORA_PLATFORM_WORD},
    {"imore", u"BETA_04 Application preview", u"BETA_04 Application preview", u"BETA_04 Application preview"},
    {"cinit", u"Initialising", u"Инициализация", u"Ініціалізація"},
    {"cdetected",
     u"Detected built-in database core (gds32.dll)",
     u"Обнаружено встроенное ядро БД (gds32.dll)",
     u"Знайдено вбудоване ядро БД (gds32.dll)"},
    {"cndetected",
     u"Built-in database core isn't detected",
     u"Встроенное ядро БД не обнаружено",
     u"Вбудоване ядро БД не знайдено"},
    {"cstarted", u"Work started", u"Начало работы", u"Початок роботи"},
    {"cswitch",
     u"Switching to external database server mode",
     u"Переход в режим внешнего сервера БД",
     u"Перехід у режим зовнішнього сервера БД"},
    {"cdbno", u"Database file not found", u"Файл базы данных не найден", u"Файл бази даних не знайдено"},
    {"cdbyes", u"Database file has been found", u"Найден файл базы данных", u"Знайдено файл бази даних"},
    {"cdbpath",
     u"Default database file path - ",
     u"Путь к стандартной базе данных - ",
     u"Шлях до стандартної бази даних - "},
    {"clogsav", u"Logfile has been saved", u"Лог-файл сохранен", u"Лог-файл збережено"},
    {"clogopend", u"Logfile loaded", u"Лог-файл загружен", u"Лог-файл завантажено"},
    {"clognopend",
     u"Error! Logfile hasn't been loaded",
     u"Ошибка! Лог-файл не загружен",
     u"Помилка! Лог-файл не завантажено"},
    {"cexit", u"Work ending", u"Завершение работы", u"Закінчення роботи"},
    {"csettingsloaded", u"Settings loaded", u"Настройки загружены", u"Настройки завантажено"},
    {"csettingscreate", u"Creating settings file", u"Создание файла настроек", u"Створення файлу настройок"},
    {"cfilenw",
     u"The file could not be written; the program goes on with what it holds.",
     u"Файл не удалось записать; программа продолжает работу с текущими значениями.",
     u"Файл не вдалося записати; програма продовжує роботу з поточними значеннями."},
    {"cfilebak",
     u"The file %1 could not be read; it has been kept as %2",
     u"Файл %1 не удалось прочитать; он сохранен как %2",
     u"Файл %1 не вдалося прочитати; його збережено як %2"},
    {"cnewbadded", u"New book has been added", u"Новая книга добавлена", u"Нова книга додана"},
    {"cnewbnadded",
     u"Error! New book hasn't been added",
     u"Ошибка! Новая книга не добавлена",
     u"Помилка! Нова книга не додана"},
    {"cbadchar",
     u"The character \"%1\" (%2) in the field \"%3\" cannot be stored in the library.\rNothing has been written.",
     u"Символ \"%1\" (%2) в поле \"%3\" не может быть сохранен в библиотеке.\rНичего не записано.",
     u"Символ \"%1\" (%2) у полі \"%3\" не може бути збережений у бібліотеці.\rНічого не записано."},
    {"lfile", u"File", u"Файл", u"Файл"},
    {"lsettings", u"Settings", u"Настройки", u"Настройки"},
    {"lexit", u"Exit", u"Выход", u"Вихід"},
    {"ltosavlog", u"Save log", u"Сохранить лог", u"Зберегти лог"},
    {"laddb", u"Add book", u"Добавить книгу", u"Додати книжку"},
    {"leditb", u"Edit book", u"Изменить книгу", u"Змінити книжку"},
    {"ldelb", u"Delete book", u"Удалить книгу", u"Видалити книжку"},
    {"linfo", u"Info", u"Инфо", u"Інфо"},
    {"labout", u"About", u"О программе", u"Про програму"},
    {"ldel", u"Delete", u"Удалить", u"Видалити"},
    {"ledit", u"Edit", u"Изменить", u"Змінити"},
    {"ladd", u"Add", u"Добавить", u"Додати"},
    {"lcancel", u"Cancel", u"Отмена", u"Скасувати"},
    {"lsearch", u"Search", u"Поиск", u"Пошук"},
    {"ltosearch", u"Search", u"Искать", u"Шукати"},
    {"llib", u"Library", u"Библиотека", u"Бібліотека"},
    {"lview", u"Books", u"Книги", u"Книжки"},
    {"lcontrol", u"Control", u"Управление", u"Управління"},
    {"linform", u"Information", u"Информация", u"Інформація"},
    {"ldbfile", u"Database file", u"Файл базы данных", u"Файл бази даних"},
    {"lcountb", u"Books count", u"Количество книг", u"Кількість книжок"},
    {"lcountgb", u"Books given", u"Отдано книг", u"Віддано книжок"},
    {"lviewbtn", u"View", u"Просмотр", u"Перегляд"},
    {"lrefrbtn", u"Refresh", u"Обновить", u"Оновити"},
    {"lrefrtbl", u"Refresh table:", u"Обновить таблицу:", u"Оновити таблицю:"},
    {"lexec", u"Execute", u"Выполнить", u"Виконати"},
    {"lconstruct", u"Constructor", u"Конструктор", u"Конструктор"},
    {"lfields", u"Fields", u"Поля", u"Поля"},
    {"lfield", u"Field", u"Поле", u"Поле"},
    {"lexectype", u"Query type", u"Тип запроса", u"Тип запиту"},
    {"lclearbtn", u"Clear", u"Очистить", u"Очистити"},
    {"lread", u"Query", u"Запрос", u"Запит"},
    {"lwrite", u"Edit", u"Изменение", u"Зміна"},
    {"lsave", u"Save", u"Сохранить", u"Зберегти"},
    {"lload", u"Load", u"Загрузить", u"Завантажити"},
    {"lnewbook", u"New book", u"Новая книга", u"Нова книжка"},
    {"ltitle", u"Title", u"Название", u"Назва"},
    {"lauthor", u"Author", u"Автор", u"Автор"},
    {"lyear", u"Year", u"Год", u"Рік"},
    {"lser", u"Seria", u"Серия", u"Серія"},
    {"lpub", u"Publisher", u"Издатель", u"Видавник"},
    {"lplace", u"Place", u"Место", u"Місце"},
    {"lgenre", u"Genre", u"Жанр", u"Жанр"},
    {"ldesc", u"Description", u"Описание", u"Опис"},
    {"lclas", u"Class", u"Оценка", u"Оцінка"},
    {"lmainpar", u" - minimal parameters", u" - минимальные параметры", u" - мінімальні параметри"},
    {"lident", u"Identifier", u"Идентификатор", u"Ідентифікатор"},
    {"lident:", u"Identifier:", u"Идентификатор:", u"Ідентифікатор:"},
    {"lshwtime", u"Show time", u"Показывать время", u"Показувати час"},
    {"lshcons", u"Show console", u"Показывать консоль", u"Показувати консоль"},
    {"lautolog", u"Auto-save log", u"Автосохранение лога", u"Автозбереження логу"},
    {"llnglb", u"Language:", u"Язык:", u"Мова:"},
    {"lsetsel",
     u"Select here settings you preferred",
     u"Выберите здесь нужные вам настройки",
     u"Виберіть тут потрібні вам настройки"},
    {"lusersql", u"User SQL strings", u"Пользовательские SQL-запросы", u"Користувацькі SQL-запити"},
    {"luseclipb",
     u"Use clipboard to copy SQL strings",
     u"Копировать SQL-запросы через буфер обмена",
     u"Копіювати SQL-запити через буфер обміну"},
    // The SQL page and the saved statements file; %1, %2 are filled in by the caller.
    {"csqlrows",
     u"The statement returns rows: run it as \"%1\".",
     u"Запрос возвращает строки: выполните его как \"%1\".",
     u"Запит повертає рядки: виконайте його як \"%1\"."},
    {"csqlnorows",
     u"The statement returns no rows: run it as \"%1\".",
     u"Запрос не возвращает строк: выполните его как \"%1\".",
     u"Запит не повертає рядків: виконайте його як \"%1\"."},
    {"csqlparam",
     u"The parameter :%1 is no column of the book list.",
     u"Параметр :%1 не является полем списка книг.",
     u"Параметр :%1 не є полем списку книжок."},
    {"csqlfnread",
     u"Cannot read the saved statements file \"%1\": %2",
     u"Не удалось прочитать файл сохранённых запросов \"%1\": %2",
     u"Не вдалося прочитати файл збережених запитів \"%1\": %2"},
    {"csqlfbig",
     u"The saved statements file \"%1\" is larger than %2 KB; it was not loaded and is left as it is.",
     u"Файл сохранённых запросов \"%1\" больше %2 КБ; он не загружен и оставлен как есть.",
     u"Файл збережених запитів \"%1\" більший за %2 КБ; його не завантажено й залишено як є."},
    {"csqlfntext",
     u"The saved statements file \"%1\" holds bytes that are not text (line %2); it was not loaded and is left as it is.",
     u"Файл сохранённых запросов \"%1\" содержит байты, не являющиеся текстом (строка %2); он не загружен и оставлен как есть.",
     u"Файл збережених запитів \"%1\" містить байти, що не є текстом (рядок %2); його не завантажено й залишено як є."},
    {"csqlfnwrite",
     u"Cannot write the saved statements file \"%1\": %2",
     u"Не удалось записать файл сохранённых запросов \"%1\": %2",
     u"Не вдалося записати файл збережених запитів \"%1\": %2"},
    {"csqlfchar",
     u"The character \"%1\" cannot be stored in the saved statements file (Windows-1251); nothing was saved.",
     u"Символ \"%1\" нельзя сохранить в файле сохранённых запросов (Windows-1251); ничего не сохранено.",
     u"Символ \"%1\" не можна зберегти у файлі збережених запитів (Windows-1251); нічого не збережено."},
    {"csqlfkept",
     u"The saved statements file that could not be read is kept as",
     u"Файл сохранённых запросов, который не удалось прочитать, сохранён как",
     u"Файл збережених запитів, який не вдалося прочитати, збережено як"},
    {"lbydef", u"By default", u"По умолчанию", u"За замовчуванням"},
    {"llogfview", u"Logfile View", u"Просмотр лог-файла", u"Перегляд лог-файлу"},
    {"lenterid",
     u"Please enter existing book identifier (ID field)",
     u"Введите идентификатор существующей книги (поле ID)",
     u"Введіть ідентифікатор наявної книжки (поле ID)"},
    {"cbook", u"Book", u"Книга", u"Книга"},
    {"cbdeld", u"has been deleted", u"удалена", u"видалена"},
    {"lgeneral", u"General ", u"Общие ", u"Загальні "},
    {"lothers", u"Others ", u"Прочие ", u"Інші "},
    {"ldatabase", u"Database", u"База данных", u"База даних"},
    {"lregister", u"Register", u"Регистрация", u"Реєстрація"},
    {"lconnection", u"Connection ...", u"Подключение ...", u"Підключення ..."},
    {"lbackup", u"Backup ...", u"Резервная копия ...", u"Резервна копія ..."},
    {"lrestore", u"Restore ...", u"Восстановить ...", u"Відновити ..."},
    {"lexpbooks", u"Export book list ...", u"Экспорт списка книг ...", u"Експорт списку книжок ..."},
    {"lexpall", u"Export all books ...", u"Экспорт всех книг ...", u"Експорт усіх книжок ..."},
    {"lexpgiven", u"Export given books ...", u"Экспорт выданных книг ...", u"Експорт відданих книжок ..."},
    {"limpbooks", u"Import books ...", u"Импорт книг ...", u"Імпорт книжок ..."},
    {"lexpcap", u"Export to CSV", u"Экспорт в CSV", u"Експорт у CSV"},
    {"limpcap", u"Import books", u"Импорт книг", u"Імпорт книжок"},
    {"limpfile", u"File:", u"Файл:", u"Файл:"},
    {"limpenc", u"Encoding:", u"Кодировка:", u"Кодування:"},
    {"limpprev", u"First rows of the file", u"Первые строки файла", u"Перші рядки файлу"},
    {"limpmap",
     u"Columns of the file for the book fields",
     u"Столбцы файла для полей книги",
     u"Стовпці файлу для полів книжки"},
    {"limpnone", u"(not imported)", u"(не импортировать)", u"(не імпортувати)"},
    {"limpfill",
     u"Fill empty obligatory fields (Unknown, None, 0000)",
     u"Заполнять пустые обязательные поля (Неизвестно, Нет, 0000)",
     u"Заповнювати порожні обов'язкові поля (Невідомо, Немає, 0000)"},
    {"limpbtn", u"Import", u"Импорт", u"Імпорт"},
    {"limpsave", u"Save report", u"Сохранить отчёт", u"Зберегти звіт"},
    {"limpclose", u"Close", u"Закрыть", u"Закрити"},
    {"cimpwork", u"Importing books ...", u"Импорт книг ...", u"Імпорт книжок ..."},
    {"cimpfailed",
     u"The library refused a row; nothing has been imported",
     u"База данных отклонила строку; ничего не импортировано",
     u"База даних відхилила рядок; нічого не імпортовано"},
    {"cimpcancel",
     u"Import cancelled; nothing has been imported",
     u"Импорт отменён; ничего не импортировано",
     u"Імпорт скасовано; нічого не імпортовано"},
    {"cimpline", u"Line", u"Строка", u"Рядок"},
    {"cimpquote", u"a quotation mark is never closed", u"кавычка не закрыта", u"лапки не закрито"},
    {"cimpadded", u"Books imported:", u"Импортировано книг:", u"Імпортовано книжок:"},
    {"cimpcut",
     u"Values cut to the column width:",
     u"Значений обрезано по ширине столбца:",
     u"Значень обрізано за шириною стовпця:"},
    {"cimprejected", u"Rows rejected:", u"Строк отклонено:", u"Рядків відхилено:"},
    {"cimpempty", u"empty obligatory fields:", u"пустые обязательные поля:", u"порожні обов'язкові поля:"},
    {"cimpyear", u"the year is not a number", u"год не является числом", u"рік не є числом"},
    {"cimpchars",
     u"characters the library cannot store in:",
     u"символы, которые база данных не может хранить, в полях:",
     u"символи, яких база даних не може зберігати, у полях:"},
    {"cimplog", u"Books imported from the file", u"Импортировано книг из файла", u"Імпортовано книжок з файлу"},
    {"cimpdupask",
     u"Rows that look like books the library holds already (the same ISBN, or the same title, author and year): %1.\rLeave them out? No adds them all the same.",
     u"Строк, похожих на книги, которые уже есть в библиотеке (тот же ISBN или те же название, автор и год): %1.\rПропустить их? «Нет» добавит их всё равно.",
     u"Рядків, схожих на книжки, які вже є в бібліотеці (той самий ISBN або ті самі назва, автор і рік): %1.\rПропустити їх? «Ні» додасть їх однаково."},
    {"cimpdupfound", u"Rows like books already in the library:", u"Строк, похожих на книги из библиотеки:", u"Рядків, схожих на книжки з бібліотеки:"},
    {"cimpdupleft", u"Rows like books already in the library, left out:", u"Строк, похожих на книги из библиотеки, пропущено:", u"Рядків, схожих на книжки з бібліотеки, пропущено:"},
    {"cimpdupadded", u"Rows like books already in the library, added all the same:", u"Строк, похожих на книги из библиотеки, добавлено всё равно:", u"Рядків, схожих на книжки з бібліотеки, додано однаково:"},
    {"cimpduplike", u"\"%1\" looks like book № %2 \"%3\"", u"\"%1\" похожа на книгу № %2 \"%3\"", u"\"%1\" схожа на книжку № %2 \"%3\""},
    {"cexpwork", u"Exporting ...", u"Экспорт ...", u"Експорт ..."},
    {"cexpcancel",
     u"Export cancelled; no file has been written",
     u"Экспорт отменён; файл не записан",
     u"Експорт скасовано; файл не записано"},
    {"cexported", u"List exported to the file", u"Список экспортирован в файл", u"Список експортовано у файл"},
    {"cbackupwork", u"Backing up the library ...", u"Резервное копирование ...", u"Резервне копіювання ..."},
    {"cbackup",
     u"Library backed up to the file",
     u"Резервная копия библиотеки записана в файл",
     u"Резервну копію бібліотеки записано у файл"},
    {"cbackupbooks", u"books:", u"книг:", u"книжок:"},
    {"cbackupfail",
     u"Error! The library has not been backed up",
     u"Ошибка! Резервная копия не создана",
     u"Помилка! Резервну копію не створено"},
    {"crestwork", u"Restoring the library ...", u"Восстановление библиотеки ...", u"Відновлення бібліотеки ..."},
    {"crestored",
     u"Library restored to the file",
     u"Библиотека восстановлена в файл",
     u"Бібліотеку відновлено у файл"},
    {"crestfail",
     u"Error! The library has not been restored",
     u"Ошибка! Библиотека не восстановлена",
     u"Помилка! Бібліотеку не відновлено"},
    {"crestexists",
     u"The file exists already.\rA library is restored only into a new file.",
     u"Файл уже существует.\rБиблиотека восстанавливается только в новый файл.",
     u"Файл вже існує.\rБібліотека відновлюється лише в новий файл."},
    {"crestask",
     u"The library has been restored.\rUse it as the library now?",
     u"Библиотека восстановлена.\rПодключить её сейчас?",
     u"Бібліотеку відновлено.\rПідключити її зараз?"},
    {"larrgby", u"Arrange by", u"Сортировать по", u"Сортувати по"},
    {"lsrchby", u"Search by", u"Искать по", u"Шукати по"},
    {"lsrchw", u"Search for?", u"Искать что?", u"Шукати що?"},
    {"lnothingfound", u"Nothing found", u"Ничего не найдено", u"Нічого не знайдено"},
    {"lcnsets", u"Connection settings", u"Настройки подключения", u"Настройки підключення"},
    {"lcnpar", u"Connection parameters ", u"Параметры подключения ", u"Параметри підключення "},
    {"lcngenopt", u"General options ", u"Общие параметры ", u"Загальні параметри "},
    {"lcncon", u"Connection", u"Подключение", u"Підключення"},
    {"lcndbpath", u"Database path", u"Путь к базе данных", u"Шлях до бази даних"},
    {"lcncurdb", u"Current DB", u"Текущая БД", u"Поточна БД"},
    {"lcnlogin", u"Login promt", u"Запрашивать пароль", u"Запитувати пароль"},
    {"lcnparr", u"Parameter", u"Параметр", u"Параметр"},
    {"lcnval", u"Value", u"Значение", u"Значення"},
    {"ldbreg", u"Database registration", u"Регистрация базы данных", u"Реєстрація бази даних"},
    {"ldbregbtn", u"Register", u"Зарегистрировать", u"Зареєструвати"},
    {"ldbtypelb",
     u"Type path to existing library created by Bibliora:",
     u"Введите путь к существующей библиотеке, созданной Bibliora:",
     u"Введіть шлях до наявної бібліотеки, створеної Bibliora:"},
    {"ldbdeflb", u"Default library", u"Стандартная библиотека", u"Стандартна бібліотека"},
    {"ldbv2lb", u"Version 2.3 /2.2 /2.0 /1.0", u"Версия 2.3 /2.2 /2.0 /1.0", u"Версія 2.3 /2.2 /2.0 /1.0"},
    {"ldbv15lb", u"Version 1.5", u"Версия 1.5", u"Версія 1.5"},
    {"ldbexdbld",
     u"Use existing library created with this or previous version of software:",
     u"Использовать существующую библиотеку, созданную этой или предыдущей версией программы:",
     u"Використати наявну бібліотеку, створену цією або попередньою версією програми:"},
    {"ldblb2",
     u"Use default library (database file included to",
     u"Использовать стандартную библиотеку (файл базы данных входит в",
     u"Використати стандартну бібліотеку (файл бази даних входить до"},
    {"ldblb3", u"this software package)", u"комплект поставки программы)", u"комплекту постачання програми)"},
    {"ldblb5",
     u"Use library created by Bibliora v2.3/2.2/2.0 or 1.0;",
     u"Использовать библиотеку, созданную Bibliora v2.3/2.2/2.0 или 1.0;",
     u"Використати бібліотеку, створену Bibliora v2.3/2.2/2.0 або 1.0;"},
    {"ldblb6", u"character set is WIN1251", u"кодировка WIN1251", u"кодування WIN1251"},
    {"ldblb8", u"character set is UNICODE_FSS", u"кодировка UNICODE_FSS", u"кодування UNICODE_FSS"},
    {"ldblb7",
     u"Use library created by Bibliora v1.5;",
     u"Использовать библиотеку, созданную Bibliora v1.5;",
     u"Використати бібліотеку, створену Bibliora v1.5;"},
    {"labver", u"Version:", u"Версия:", u"Версія:"},
    {"labbld", u"Build:", u"Сборка:", u"Збірка:"},
    {"labforw", u"for " BIBLIORA_PLATFORM_NAME, u"для " BIBLIORA_PLATFORM_NAME, u"для " BIBLIORA_PLATFORM_NAME},
    {"labauth", u"(c) Bibliora developers", u"(c) Разработчики Bibliora", u"(c) Розробники Bibliora"},
    {"labl1",
     // The about window puts in the engine and version the client library reports.
     u"Embedded SQL server %1",
     u"Встроенный SQL-сервер %1",
     u"Вбудований SQL-сервер %1"},
    {"labl2",
     u"Data grid: our own data-aware grid built on Qt",
     u"Таблица данных: собственный компонент на основе Qt",
     u"Таблиця даних: власний компонент на основі Qt"},
    {"ftitle", u"Title", u"Названию", u"Назві"},
    {"fauthor", u"Author", u"Автору", u"Автору"},
    {"fyear", u"Year", u"Году", u"Року"},
    {"fser", u"Seria", u"Серии", u"Серії"},
    {"fpub", u"Publisher", u"Издателю", u"Видавнику"},
    {"fplace", u"Place", u"Месту", u"Місцю"},
    {"fgenre", u"Genre", u"Жанру", u"Жанру"},
    {"fdesc", u"Description", u"Описанию", u"Опису"},
    {"fclas", u"Class", u"Оценке", u"Оцінці"},
    {"lopactlb", u"Opacity (Win2k/XP/Vista):", u"Непрозрачность (Win2k/XP/Vista):", u"Непрозорість (Win2k/XP/Vista):"},
    {"fgvnt", u"Given to", u"Отданна кому", u"Віддана кому"},
    {"fgvnd", u"Date", u"Дате", u"Даті"},
    {"lgvnfc", u"Mark book as given", u"Отметить книгу как отданную", u"Позначити книжку як віддану"},
    {"lok", u"OK", u"OK", u"OK"},
    {"lgvnfl1", u"Mark book", u"Отметить книгу", u"Позначити книжку"},
    {"lgvnfl2", u"as given to:", u"как отданную:", u"як віддану:"},
    {"lgvnbid", u"Book id:", u"Id книги:", u"Id книжки:"},
    {"lgvntrnc", u"Turn back book", u"Вернуть книгу", u"Повернути книжку"},
    {"lgvntrnl2", u"to library?", u"в библиотеку?", u"до бібліотеки?"},
    {"lgvncngl1", u"Remark book", u"Изменить отметку книги", u"Змінити позначку книжки"},
    {"hviewb", u"View current book", u"Просмотреть текущую книгу", u"Переглянути поточну книжку"},
    {"hsrhby",
     u"Select field you want to searh by",
     u"Выберите поле, по которому искать",
     u"Виберіть поле, по якому шукати"},
    {"harrby",
     u"Select field you want to arrange by",
     u"Выберите поле, по которому сортировать",
     u"Виберіть поле, по якому сортувати"},
    {"hsrch", u"Type text to search here", u"Введите здесь текст для поиска", u"Введіть тут текст для пошуку"},
    {"harrd", u"Arrange descend", u"Сортировать по убыванию", u"Сортувати за спаданням"},
    {"harru", u"Arrange ascend", u"Сортировать по возрастанию", u"Сортувати за зростанням"},
    {"hrefr", u"View library", u"Показать библиотеку", u"Показати бібліотеку"},
    {"ccnged", u"updated", u"обновлена", u"змінена"},
    {"cupder", u"Update error!", u"Ошибка обновления!", u"Помилка обновлення!"},
    {"cfldnupd",
     u"The field \"%1\" has not been changed. What you typed is kept in the window.",
     u"Поле \"%1\" не изменено. Введенный текст остался в окне.",
     u"Поле \"%1\" не змінено. Введений текст залишився у вікні."},
    {"cnobook",
     u"No book is chosen in the list: there is nothing to change.",
     u"В списке не выбрана книга: изменять нечего.",
     u"У списку не вибрано книгу: змінювати нічого."},
    {"cdbmod1",
     u"Starting database structure modification ...",
     u"Начало модификации структуры БД ...",
     u"Початок модифікації структури БД ..."},
    {"cdbmod2",
     u"Database structure modification succefully completed",
     u"Модификация структуры БД успешно завершена",
     u"Модифікація структури БД успішно закінчена"},
    {"cdbmod3",
     u"Error on database modification!",
     u"Ошибка модификации структуры БД!",
     u"Помилка модифікації структури БД!"},
    {"cdbidx1",
     u"Adding indexes for arranging the book list ...",
     u"Добавление индексов для упорядочивания списка книг ...",
     u"Додавання індексів для впорядкування списку книжок ..."},
    {"lgvbto", u"Give book", u"Отдать книгу", u"Віддати книжку"},
    {"lcmbackb", u"Back book", u"Вернуть книгу", u"Повернути книжку"},
    {"lbkoprs", u"Operations on books", u"Операции с книгами", u"Операції з книжками"},
    {"ltabs", u"Library view", u"Вид библиотеки", u"Вигляд бібліотеки"},
    {"lsgvbto", u"Give book ...", u"Отдать книгу ...", u"Віддати книжку ..."},
    {"lab13",
     u"If you have some ideas/offers/comments  ",
     u"Если у вас есть идеи/предложения/замечания  ",
     u"Якщо у вас є ідеї/пропозиції/зауваження  "},
    {"lab14",
     u"on Bibliora please e-mail author.",
     u"по Bibliora, пожалуйста, напишите",
     u"щодо Bibliora, будь ласка, напишіть"},
    {"lab15", u"", u"автору по e-mail.", u"авторові на e-mail."},
    {"laddncnst", u"Add new constant", u"Добавить новую константу", u"Додати нову константу"},
    {"laddncnstl1", u"with value:", u"со значением:", u"зі значенням:"},
    {"wcnstnts", u"Constants", u"Константы", u"Константи"},
    {"laddngcnst", u"Add new constant ", u"Добавить новую константу ", u"Додати нову константу "},
    {"ledcnst", u"Edit constants ", u"Изменить константы ", u"Змінити константи "},
    {"lselfld", u"Select a field:", u"Выберите поле:", u"Виберіть поле:"},
    {"lcnstval", u"Constant value:", u"Значение константы:", u"Значення константи:"},
    {"llkupinlib", u"Lookup in library", u"Искать в библиотеке", u"Шукати в бібліотеці"},
    {"lcnstu", u"constant", u"константа", u"константа"},
    {"lcnstlst", u"Constants list:", u"Список констант:", u"Список констант:"},
    {"llkupval", u"Lookup constant value", u"Найти значение константы", u"Знайти значення константи"},
    {"ecnstchar",
     u"The character \"%1\" (%2) cannot be kept in a constant list.\rThe constant was not added.",
     u"Символ \"%1\" (%2) нельзя сохранить в списке констант.\rКонстанта не добавлена.",
     u"Символ \"%1\" (%2) не можна зберегти у списку констант.\rКонстанту не додано."},
    {"lhint", u"Hint:", u"Совет:", u"Порада:"},
    {"lhintstr",
     u"it is strongly recommended to use",
     u"настоятельно рекомендуется использовать",
     u"наполегливо рекомендується використовувати"},
    {"lhintcnst", u"constants!", u"константы!", u"константи!"},
    {"wyes", u"Yes", u"Да", u"Так"},
    {"wno", u"No", u"Нет", u"Ні"},
    {"wapply", u"Apply", u"Применить", u"Застосувати"},
    {"ldoc", u"Help (online)", u"Справка (онлайн)", u"Довідка (онлайн)"},
    {"lupdates", u"Updates", u"Обновления", u"Оновлення"},
    {"lsite", u"Bibliora site (miror1)", u"Сайт Bibliora (зеркало 1)", u"Сайт Bibliora (дзеркало 1)"},
    {"lleftconn", u"Connection:", u"Подключение:", u"Підключення:"},
    {"lsite2", u"Bibliora site (miror2)", u"Сайт Bibliora (зеркало 2)", u"Сайт Bibliora (дзеркало 2)"},
    {"ldlterre",
     u"Delete error! You must return this book\r"
      u"to library (delete from \"Given\") before delete it!",
     u"Ошибка удаления! Вы должны вернуть книгу в библиотеку\r"
      u"(удалить из \"Отданных\") прежде чем удалять ее!",
     u"Помилка видалення! Ви повинні повернути книжку до бібліотеки\r"
      u"(видалитии із \"Відданих\") перед тим як видалити її!"},
    {"cbnoid", u"No book has the identifier %1", u"Нет книги с идентификатором %1", u"Немає книги з ідентифікатором %1"},
    {"lcladd",
     u"Close this window after book adding",
     u"Закрыть это окно после добавления книги",
     u"Закрити це вікно після додавання книжки"},
    {"lcldel",
     u"Close this window after book deleting",
     u"Закрыть это окно после удаления книги",
     u"Закрити це вікно після видалення книжки"},
    {"lmview", u"View book", u"Просмотр книги", u"Перегляд книжки"},
    {"lsmview", u"View book ...", u"Просмотр книги ...", u"Перегляд книжки ..."},
    {"enotpres",
     u"!!! The next fields are empty:",
     u"!!! Следующие поля пустые:   ",
     u"!!! Наступні поля є пустими:  "},
    {"cdbconn.", u"Connecting to database ...", u"Подключение к БД ...", u"Підключення до БД ..."},
    {"cdbconnd", u"Connecting to database: successful", u"Подключение к БД: успешно", u"Підключення до БД: вдало"},
    {"cdbconner", u"Connecting to database: error!", u"Подключение к БД: ошибка!", u"Підключення до БД: помилка!"},
    {"cdbinuse",
     u"The library is open in another program. Close it there and try again.",
     u"Библиотека открыта в другой программе. Закройте её там и повторите попытку.",
     u"Бібліотека відкрита в іншій програмі. Закрийте її там і спробуйте ще раз."},
    {"cdblost",
     u"The connection to the library has been lost. It will be made anew with the next action.",
     u"Соединение с библиотекой потеряно. Оно будет восстановлено при следующем действии.",
     u"З'єднання з бібліотекою втрачено. Його буде відновлено під час наступної дії."},
    {"cprofilebad",
     u"The connection profile could not be read; the old file is kept as .dbconnection.bak",
     u"Профиль подключения не удалось прочитать; старый файл сохранён как .dbconnection.bak",
     u"Профіль підключення не вдалося прочитати; старий файл збережено як .dbconnection.bak"},
    {"eprofilechar",
     u"The character \"%1\" cannot be kept in the connection profile (Windows-1251). The value has not been changed.",
     u"Символ \"%1\" нельзя сохранить в профиле подключения (Windows-1251). Значение не изменено.",
     u"Символ \"%1\" не можна зберегти в профілі підключення (Windows-1251). Значення не змінено."},
    {"cdbdisconn.", u"Disconnecting from database ...", u"Отключение от БД ...", u"Відключення від БД ..."},
    {"cdbdisconnd",
     u"Disconnecting from database: disconnected",
     u"Отключение от БД: отключено",
     u"Відключення від БД: відключено"},
    {"hobligflds",
     u"The next fields are minimal (obligatory)\r"
      u"book parameters:\r"
      u" - Title\r"
      u" - Author\r"
      u" - Year\r"
      u" - Publisher\r"
      u" - Genre",
     u"Следующие поля являются обязательными для заполнения:\r"
      u" - Название\r"
      u" - Автор\r"
      u" - Год\r"
      u" - Издатель\r"
      u" - Жанр",
     u"Наступні поля є обов'язковими\r"
      u"для заповнення:\r"
      u" - Назва\r"
      u" - Автор\r"
      u" - Рік\r"
      u" - Видавник\r"
      u" - Жанр"},
    {"lsmbleft", u"Symbols left:", u"Осталось символов:", u"Залишилось символів:"},
    {"lthemecl", u"Theme color:", u"Цвет темы:", u"Колір теми:"},
    {"lreghnt",
     u" Select this one if you're using",
     u" Выберите этот вариант, если используете",
     u" Виберіть цей варіант, якщо використовуєте"},
    {"lreghnt2", u"Bibliora at first.", u"Bibliora впервые.", u"Bibliora вперше."},
    {"ldbnbks", u"Given books", u"Отданные книги", u"Віддані книжки"},
    {"lslqreqs", u"SQL queries", u"SQL-запросы", u"SQL-запити"},
    {"lnavi", u"Navigator:", u"Навигатор:", u"Навігатор:"},
    {"ldelselbid", u"Selected book Id:", u"Id выбранной книги:", u"Id вибраної книжки:"},
    {"ldelselb", u"Selected book:", u"Выбранная книга:", u"Вибрана книжка:"},
    {"lgvnlb5", u"and given when:", u"и когда отдана:", u"і коли віддана:"},
    {"funknown", u"Unknown", u"Без имени", u"Без імені"},
    {"fnone", u"None", u"Нет", u"Нема"},
    {"ffcap", u"Book fields", u"Поля книг", u"Поля книжок"},
    {"ffctrl", u" Fields control ", u"Управление полями ", u"Управління полями"},
    {"ffal",
     u"Allow empty obligatory fields",
     u"Разрешить пустые обязательные поля",
     u"Дозволити порожні обов'язкові поля"},
    {"wall", u"All books", u"Все книги", u"Усі книжки"},
    {"lshidelf", u"Hide left frame", u"Скрыть левую панель", u"Сховати ліву панель"},
    {"lstbtop", u"Tabs on top", u"Вкладки сверху", u"Вкладки зверху"},
    {"lstbb", u"Display <Books> tab", u"Показывать вкладку <Книги>", u"Показувати вкладку <Книжки>"},
    {"lstbgb",
     u"Display <Given books> tab",
     u"Показывать вкладку <Отданные книги>",
     u"Показувати вкладку <Віддані книжки>"},
    {"lstbi", u"Display <Information> tab", u"Показывать вкладку <Информация>", u"Показувати вкладку <Інформація>"},
    {"lstbs", u"Display <SQL queries> tab", u"Показывать вкладку <SQL-запросы>", u"Показувати вкладку <SQL-запити>"},
    {"lmltdel", u"Multi delete", u"Множественное удаление", u"Множинне видалення"},
    {"lmlcnt", u"Books for delete:", u"Книг для удаления:", u"Книжок для видалення:"},
    {"lmladd",
     u"Add book to a list for delete",
     u"Добавить книгу в список для удаления",
     u"Додати книжку до списку для видалення"},
    {"lmldel", u"Remove book from a list", u"Убрать книгу из списка", u"Прибрати книжку зі списку"},
    {"lmlclr", u"Clear a list", u"Очистить список", u"Очистити список"},
    {"ldeftab", u"Startup tab:", u"Начальная вкладка:", u"Початкова вкладка:"},
    {"lcustomize", u"customize", u"настроить", u"налаштувати"},
    {"lprint", u"Print ...", u"Печать ...", u"Друк ..."},
    {"lprint:", u"Print:", u"Печать:", u"Друк:"},
    {"lprnpage", u"Printing page %1 ...", u"Печать страницы %1 ...", u"Друк сторінки %1 ..."},
    {"lfndcap", u"Find", u"Поиск", u"Пошук"},
    {"lfndwhat", u"Fi&nd what:", u"&Найти:", u"&Знайти:"},
    {"lfndin", u"&Look in:", u"&Искать в:", u"&Шукати в:"},
    {"lfndall", u"All columns", u"Все столбцы", u"Усі стовпці"},
    {"lfndcase", u"Match &case", u"&Учитывать регистр", u"&Враховувати регістр"},
    {"lfndwhole", u"&Whole value", u"&Значение целиком", u"Значення &цілком"},
    {"lfnddir", u"Direction", u"Направление", u"Напрямок"},
    {"lfndup", u"&Up", u"&Вверх", u"&Вгору"},
    {"lfnddown", u"&Down", u"В&низ", u"В&низ"},
    {"lfndnext", u"&Find next", u"Найти &далее", u"Знайти &далі"},
    {"lfndclose", u"Close", u"Закрыть", u"Закрити"},
    {"lfndtype", u"Type the text to find.", u"Введите текст для поиска.", u"Введіть текст для пошуку."},
    {"lfndnone", u"\"%1\" was not found.", u"«%1» не найдено.", u"«%1» не знайдено."},
    {"lfndlast",
     u"Passed the last row; continued from the first.",
     u"Пройдена последняя строка; поиск продолжен с первой.",
     u"Пройдено останній рядок; пошук продовжено з першого."},
    {"lfndfirst",
     u"Passed the first row; continued from the last.",
     u"Пройдена первая строка; поиск продолжен с последней.",
     u"Пройдено перший рядок; пошук продовжено з останнього."},
    {"lqsrch:", u"Quick search:", u"Быстрый поиск:", u"Швидкий пошук:"},

    // ---- Background work: progress, Stop, safety checks
    {"cdiskfull", u"The disk is full.", u"Диск заполнен.", u"Диск заповнений."},
    {"cbkchanged",
     u"Someone else has changed this book meanwhile. It now holds:\r%1\rWhat you typed is kept in the window; "
     u"save again to store it over these values.",
     u"Кто-то другой тем временем изменил эту книгу. Сейчас в ней:\r%1\rВведенный текст остался в окне; "
     u"сохраните еще раз, чтобы записать его поверх этих значений.",
     u"Хтось інший тим часом змінив цю книжку. Зараз у ній:\r%1\rВведений текст залишився у вікні; "
     u"збережіть ще раз, щоб записати його поверх цих значень."},
    {"cbkgone",
     u"This book no longer exists: someone else has deleted it. What you typed is kept in the window.",
     u"Этой книги больше нет: кто-то другой ее удалил. Введенный текст остался в окне.",
     u"Цієї книжки більше немає: хтось інший її видалив. Введений текст залишився у вікні."},
    {"cbklocked",
     u"Another user is changing this book right now. What you typed is kept in the window; try again shortly.",
     u"Другой пользователь сейчас изменяет эту книгу. Введенный текст остался в окне; повторите чуть позже.",
     u"Інший користувач зараз змінює цю книжку. Введений текст залишився у вікні; спробуйте трохи згодом."},

    {"cimpmixenc",
     u"the text is not in the encoding of the rest of the file",
     u"текст не в кодировке остального файла",
     u"текст не в кодуванні решти файлу"},
    {"cimpcontrol",
     u"the row holds a NUL byte or another control character",
     u"строка содержит нулевой байт или другой управляющий символ",
     u"рядок містить нульовий байт або інший керівний символ"},
    {"cimpnotcsv",
     u"The file is not a CSV file; nothing has been imported",
     u"Файл не является файлом CSV; ничего не импортировано",
     u"Файл не є файлом CSV; нічого не імпортовано"},
    {"cimpmore", u"Further rejected rows:", u"Других отклонённых строк:", u"Інших відхилених рядків:"},
    {"csqlundone",
     u"The change was not kept; the library is as it was",
     u"Изменение не сохранено; база данных осталась прежней",
     u"Зміну не збережено; база даних залишилася такою, як була"},
    {"lsqlstop", u"&Stop", u"&Стоп", u"&Стоп"},
    {"csqlstopped", u"The statement was stopped", u"Выполнение запроса остановлено", u"Виконання запиту зупинено"},
    // ---- end

    // ---- First use: keyboard, help window, printing, placement
    {"lrestnewf", u"Restore to a new library file", u"Восстановить в новый файл библиотеки",
     u"Відновити в новий файл бібліотеки"},
    {"lhlpcap", u"Help", u"Справка", u"Довідка"},
    {"lhlpback", u"Back", u"Назад", u"Назад"},
    {"lhlpfwd", u"Forward", u"Вперёд", u"Вперед"},
    {"lhlpcont", u"Contents", u"Содержание", u"Зміст"},
    {"lhlpsrch", u"&Search:", u"&Поиск:", u"&Пошук:"},
    {"lhlpnotf", u"Not found in the guide: %1", u"В справке не найдено: %1", u"У довідці не знайдено: %1"},
    {"lnobrowser", u"No web browser could open the address\r%1\rCopy the address to the clipboard?",
     u"Нет веб-браузера, чтобы открыть адрес\r%1\rСкопировать адрес в буфер обмена?",
     u"Немає веб-браузера, щоб відкрити адресу\r%1\rСкопіювати адресу в буфер обміну?"},

    // ---- end

    // ---- Installed program

    // ---- end

    // ---- Speed at a million books
    {"cdbidx5",
     u"Not all indexes for arranging the book list were added; the next start adds the rest: ",
     u"Не все индексы для упорядочивания списка книг добавлены; остальные добавит следующий запуск: ",
     u"Не всі індекси для впорядкування списку книжок додано; решту додасть наступний запуск: "},

    // ---- end

    // ---- Forgiving search, Unicode libraries, lent mark
    {"lfsignore", u"Ignore case", u"Без регистра", u"Без регістру"},
    {"hfsignore", u"Search ignoring letter case, ё/е, і/и and accents",
     u"Искать без учёта регистра, ё/е, і/и и надстрочных знаков",
     u"Шукати без урахування регістру, ё/е, і/и та надрядкових знаків"},
    {"lfsfound", u"Found %1 ignoring case", u"Найдено %1 без учёта регистра", u"Знайдено %1 без урахування регістру"},
    {"lsrchfirst", u"Choose in \"Search by\" the field to search", u"Выберите в «Искать по» поле для поиска",
     u"Виберіть у «Шукати по» поле для пошуку"},
    {"cfsprep", u"Preparing the search that ignores case ...", u"Подготовка поиска без учёта регистра ...",
     u"Підготовка пошуку без урахування регістру ..."},
    {"cfsprepe", u"Search that ignores case: error! ", u"Поиск без учёта регистра: ошибка! ",
     u"Пошук без урахування регістру: помилка! "},
    {"mfsfilter", u"Filter as you type", u"Фильтр при вводе", u"Фільтр під час введення"},
    {"mfslent", u"Mark lent books", u"Отмечать выданные книги", u"Позначати видані книги"},
    {"hlentto", u"Lent to %1 on %2", u"Выдана: %1, %2", u"Видана: %1, %2"},

    // ---- end

    // ---- Loans: due dates, borrowers, history
    {"cloanupg",
     u"Preparing the library for due dates, borrowers and loan history ...",
     u"Подготовка библиотеки для сроков возврата, читателей и истории выдачи ...",
     u"Підготовка бібліотеки для строків повернення, позичальників та історії позик ..."},
    {"cloanupgerr",
     u"Due dates, borrowers and loan history could not be added; loans work as before: ",
     u"Сроки возврата, читателей и историю выдачи добавить не удалось; выдача работает как прежде: ",
     u"Строки повернення, позичальників та історію позик додати не вдалося; позики працюють як раніше: "},
    {"lduelegover", u"overdue: %1", u"просрочено: %1", u"прострочено: %1"},
    {"fgvndue", u"Due date", u"Срок возврата", u"Строк повернення"},
    {"lcolgiven", u"Given on", u"Выдана", u"Віддано"},
    {"lcolto", u"Given to", u"Кому", u"Кому"},
    {"fgvnret", u"Returned", u"Возвращена", u"Повернено"},
    {"lduelabel", u"Due back:", u"Вернуть до:", u"Повернути до:"},
    {"lnodue", u"No due date", u"Без срока", u"Без строку"},
    {"hborradd", u"Add this name to the borrowers' book", u"Добавить имя в книгу читателей",
     u"Додати ім'я до книги позичальників"},
    {"lduebefore",
     u"The due date cannot be before the day the book is given",
     u"Срок возврата не может быть раньше дня выдачи",
     u"Строк повернення не може бути раніше дня видачі"},
    {"lborrnotadded", u"The name was not added to the borrowers' book", u"Имя не добавлено в книгу читателей",
     u"Ім'я не додано до книги позичальників"},
    {"lextendby", u"Extend the due date by", u"Продлить срок на", u"Продовжити строк на"},
    {"lextend", u"Extend", u"Продлить", u"Продовжити"},
    {"lremind", u"Remind", u"Напомнить", u"Нагадати"},
    {"lremcopy", u"Copy reminder", u"Копировать напоминание", u"Копіювати нагадування"},
    {"lnomailer",
     u"No e-mail program could take the reminder.\rCopy the reminder to the clipboard?",
     u"Нет почтовой программы, чтобы отправить напоминание.\rСкопировать напоминание в буфер обмена?",
     u"Немає поштової програми, щоб надіслати нагадування.\rСкопіювати нагадування в буфер обміну?"},
    {"lduenow", u"Due back: %1", u"Вернуть до: %1", u"Повернути до: %1"},
    {"lnoduenow", u"No due date", u"Без срока возврата", u"Без строку повернення"},
    {"lremsubj", u"The book \"%1\"", u"Книга \"%1\"", u"Книжка \"%1\""},
    {"lremdue",
     u"Hello %1,\n\na friendly reminder about the book \"%2\" you borrowed on %3. It was due back on %4.\n\nThank you!",
     u"Здравствуйте, %1!\n\nНапоминаю о книге \"%2\", которую вы взяли %3. Срок возврата: %4.\n\nСпасибо!",
     u"Добрий день, %1!\n\nНагадую про книжку \"%2\", яку ви взяли %3. Строк повернення: %4.\n\nДякую!"},
    {"lremnodue",
     u"Hello %1,\n\na friendly reminder about the book \"%2\" you borrowed on %3.\n\nThank you!",
     u"Здравствуйте, %1!\n\nНапоминаю о книге \"%2\", которую вы взяли %3.\n\nСпасибо!",
     u"Добрий день, %1!\n\nНагадую про книжку \"%2\", яку ви взяли %3.\n\nДякую!"},
    {"lpastloans", u"Past loans: %1", u"Прошлые выдачи: %1", u"Минулі позики: %1"},
    {"lnohistory", u"No loan history in this library", u"В этой библиотеке нет истории выдачи",
     u"У цій бібліотеці немає історії позик"},
    {"mborrowers", u"Borrowers' book ...", u"Книга читателей ...", u"Книга позичальників ..."},
    {"lexphist", u"Export loan history ...", u"Экспорт истории выдачи ...", u"Експорт історії позик ..."},
    {"lborrbook", u"Borrowers' book", u"Книга читателей", u"Книга позичальників"},
    {"lborrname", u"Name", u"Имя", u"Ім'я"},
    {"lborrphone", u"Phone", u"Телефон", u"Телефон"},
    {"lborremail", u"E-mail", u"Эл. почта", u"Ел. пошта"},
    {"lborrnote", u"Note", u"Заметка", u"Примітка"},
    {"lborrnew", u"New", u"Новый", u"Новий"},
    {"lborrsave", u"Save", u"Сохранить", u"Зберегти"},
    {"lborrdel", u"Delete", u"Удалить", u"Видалити"},
    {"lborrclose", u"Close", u"Закрыть", u"Закрити"},
    {"lborrloans", u"Loans of %1, current and past", u"Выдачи: %1, текущие и прошлые",
     u"Позики: %1, поточні та минулі"},
    {"lborrnotsaved", u"The borrower was not saved", u"Читатель не сохранен", u"Позичальника не збережено"},
    {"lborrdelq", u"Delete %1 from the borrowers' book?", u"Удалить %1 из книги читателей?",
     u"Видалити %1 з книги позичальників?"},
    {"lborronlyloans", u"Lent to by name, not in the borrowers' book yet: Save adds it",
     u"Выдавалось по имени, в книге читателей его пока нет: «Сохранить» добавит",
     u"Позичалося за ім'ям, у книзі позичальників його ще немає: «Зберегти» додасть"},
    {"lborrnoname", u"Please type the borrower's name", u"Введите имя читателя", u"Введіть ім'я позичальника"},
    {"lborrbademail",
     u"The e-mail address is not of the form name@example.org",
     u"Адрес эл. почты не имеет вида name@example.org",
     u"Адреса ел. пошти не має вигляду name@example.org"},
    {"lloanperiod", u"Loan period, days:", u"Срок выдачи, дней:", u"Строк позики, днів:"},

    // ---- end

    // ---- ISBN: lookup, sources, scanner, batch entry
    {"lsrcaddz", u"Add Z39.50", u"Добавить Z39.50", u"Додати Z39.50"},
    {"lsrcaddzu", u"Add Z39.50 UNIMARC", u"Добавить Z39.50 UNIMARC", u"Додати Z39.50 UNIMARC"},
    {"lisbnpic", u"From picture ...", u"Из картинки ...", u"З картинки ..."},
    {"lisbncam", u"From camera ...", u"С камеры ...", u"З камери ..."},
    {"lcamcap", u"Barcode from the camera", u"Штрихкод с камеры", u"Штрихкод з камери"},
    {"lcamhint", u"Hold the barcode on the back of the book in front of the camera.",
     u"Поднесите штрихкод на обороте книги к камере.", u"Піднесіть штрихкод на звороті книги до камери."},
    {"ccamerror", u"The camera cannot be used: %1", u"Камеру нельзя использовать: %1",
     u"Камеру не можна використати: %1"},
    {"lisbnpiccap", u"Picture with the barcode", u"Картинка со штрихкодом", u"Картинка зі штрихкодом"},
    {"cisbnnobar", u"No EAN-13 barcode was found in the picture.", u"В картинке не найден штрихкод EAN-13.", u"У картинці не знайдено штрихкод EAN-13."},
    {"lsrccap", u"Online catalogues for ISBN lookup", u"Онлайн-каталоги для поиска по ISBN", u"Онлайн-каталоги для пошуку за ISBN"},
    {"lsrclink", u"Online catalogues (ISBN) ...", u"Онлайн-каталоги (ISBN) ...", u"Онлайн-каталоги (ISBN) ..."},
    {"lsrcname", u"Catalogue", u"Каталог", u"Каталог"},
    {"lsrcaddr", u"Address", u"Адрес", u"Адреса"},
    {"lsrcup", u"Up", u"Выше", u"Вище"},
    {"lsrcdown", u"Down", u"Ниже", u"Нижче"},
    {"lsrcaddsru", u"Add SRU", u"Добавить SRU", u"Додати SRU"},
    {"lsrcremove", u"Remove", u"Удалить", u"Видалити"},
    {"lsrckey", u"Google Books API key (optional)", u"Ключ API Google Books (необязательно)", u"Ключ API Google Books (необов'язково)"},
    {"lsrctime", u"Time-out per catalogue, s", u"Ожидание ответа каталога, с", u"Очікування відповіді каталогу, с"},
    {"csrcnotsaved", u"The list of catalogues could not be saved.", u"Список каталогов сохранить не удалось.", u"Список каталогів зберегти не вдалося."},
    {"lbatchmenu", u"Batch entry by ISBN ...", u"Пакетный ввод по ISBN ...", u"Пакетне введення за ISBN ..."},
    {"lbatchcap", u"Batch entry by ISBN", u"Пакетный ввод по ISBN", u"Пакетне введення за ISBN"},
    {"lbatchhint", u"scan or type, then Enter", u"сканируйте или введите, затем Enter", u"скануйте або введіть, потім Enter"},
    {"lbatchstore", u"Store", u"Сохранить", u"Зберегти"},
    {"lbatchclose", u"Close", u"Закрыть", u"Закрити"},
    {"lbatchres", u"Result", u"Результат", u"Результат"},
    {"lbatchnote", u"Source / note", u"Источник / примечание", u"Джерело / примітка"},
    {"lbatchwait", u"looking up", u"поиск", u"пошук"},
    {"lbatchfound", u"found", u"найдена", u"знайдено"},
    {"lbatchnone", u"not found", u"не найдена", u"не знайдено"},
    {"lbatchowned", u"already owned", u"уже есть", u"вже є"},
    {"lbatchrefused", u"refused", u"отклонён", u"відхилено"},
    {"cbatchtwice", u"scanned before, row %1", u"уже сканирован, строка %1", u"вже скановано, рядок %1"},
    {"cbatchowned", u"book № %1 \"%2\"%3", u"книга № %1 \"%2\"%3", u"книжка № %1 \"%2\"%3"},
    {"cbatchbusy", u"Some books are still being looked up; store them when the list is complete.", u"Часть книг ещё ищется; сохраните, когда список будет готов.", u"Частину книжок ще шукають; збережіть, коли список буде готовий."},
    {"cbatchincomplete", u"Nothing was stored: rows %1 lack an obligatory field (Title, Author, Year, Publisher, Genre).", u"Ничего не сохранено: в строках %1 не заполнено обязательное поле (Название, Автор, Год, Издательство, Жанр).", u"Нічого не збережено: у рядках %1 не заповнено обов'язкове поле (Назва, Автор, Рік, Видавництво, Жанр)."},
    {"cbatchchar", u"Nothing was stored: the library cannot hold a character of\r%1", u"Ничего не сохранено: библиотека не может хранить символ в\r%1", u"Нічого не збережено: бібліотека не може зберігати символ у\r%1"},
    {"cbatchfailed", u"Nothing was stored: ", u"Ничего не сохранено: ", u"Нічого не збережено: "},
    {"lbatchoffline", u"no connection", u"нет связи", u"немає зв'язку"},
    {"lbatchagain", u"Look up again", u"Искать снова", u"Шукати знову"},
    {"lbatchremove", u"Remove", u"Убрать", u"Прибрати"},
    {"cbatchnokeep", u"The list could not be kept in the library: ", u"Список не удалось сохранить в библиотеке: ", u"Список не вдалося зберегти в бібліотеці: "},
    {"cbatchtable", u"Adding a table for the batch entry list to the library ...", u"Добавление в библиотеку таблицы для списка пакетного ввода ...", u"Додавання до бібліотеки таблиці для списку пакетного введення ..."},
    {"cbatchtabler", u"The table for the batch entry list could not be added, the library is as it was: ", u"Таблицу для списка пакетного ввода добавить не удалось, библиотека осталась прежней: ", u"Таблицю для списку пакетного введення додати не вдалося, бібліотека залишилася такою, як була: "},
    {"lisbn", u"ISBN", u"ISBN", u"ISBN"},
    {"lisbnfind", u"Look up", u"Найти", u"Знайти"},
    {"lisbnstop", u"Stop", u"Стоп", u"Стоп"},
    {"lisbnnext", u"Next source", u"Другой источник", u"Інше джерело"},
    {"cisbnlen", u"An ISBN has 10 or 13 digits.", u"В ISBN 10 или 13 цифр.", u"В ISBN 10 або 13 цифр."},
    {"cisbnchar", u"This is not an ISBN.", u"Это не ISBN.", u"Це не ISBN."},
    {"cisbncheck", u"Wrong check digit: the ISBN is mistyped.", u"Неверная контрольная цифра: ISBN введён с ошибкой.", u"Хибна контрольна цифра: ISBN введено з помилкою."},
    {"cisbnasking", u"Asking %1 ...", u"Запрос к %1 ...", u"Запит до %1 ..."},
    {"cisbnfilled", u"Filled from %1.", u"Заполнено из %1.", u"Заповнено з %1."},
    {"cisbnnone", u"No source knows this ISBN.", u"Ни один источник не знает этот ISBN.", u"Жодне джерело не знає цей ISBN."},
    {"cisbnoffline", u"No connection: the online catalogues cannot be reached.", u"Нет связи: онлайн-каталоги недоступны.", u"Немає зв'язку: онлайн-каталоги недоступні."},
    {"cisbnstopped", u"Lookup stopped.", u"Поиск остановлен.", u"Пошук зупинено."},
    {"cisbnrfound", u"found", u"найдено", u"знайдено"},
    {"cisbnrnone", u"not found", u"не найдено", u"не знайдено"},
    {"cisbnrtime", u"no answer in time", u"нет ответа вовремя", u"немає відповіді вчасно"},
    {"cisbnrgarb", u"an answer that could not be read", u"ответ не удалось прочитать", u"відповідь не вдалося прочитати"},
    {"cisbnrother", u"a record of another ISBN, ignored", u"запись с другим ISBN, пропущена", u"запис з іншим ISBN, пропущено"},
    {"cisbnrunreach", u"cannot be reached", u"недоступен", u"недоступне"},
    {"cisbnrhttp", u"the server refused the request", u"сервер отклонил запрос", u"сервер відхилив запит"},
    {"cisbnrlarge", u"an answer larger than %1 MB, cut off and ignored", u"ответ больше %1 МБ, прерван и пропущен", u"відповідь більша за %1 МБ, перервана й пропущена"},
    {"cisbndup", u"ISBN %1 is already in the library:\rbook № %2 \"%3\"%4.\rAdd it once more?", u"ISBN %1 уже есть в библиотеке:\rкнига № %2 \"%3\"%4.\rДобавить ещё раз?", u"ISBN %1 вже є в бібліотеці:\rкнижка № %2 \"%3\"%4.\rДодати ще раз?"},
    {"cisbnlentto", u", lent to %1", u", выдана: %1", u", видана: %1"},
    {"cisbnshelf", u", on the shelf", u", на полке", u", на полиці"},
    {"cisbnrefused", u"The book was not added. ", u"Книга не добавлена. ", u"Книжку не додано. "},
    {"cisbnnotsaved", u"Nothing was saved. ", u"Ничего не сохранено. ", u"Нічого не збережено. "},
    {"cisbnnotstored", u"The ISBN was not stored: ", u"ISBN не сохранён: ", u"ISBN не збережено: "},
    {"cisbntable", u"Adding a table for ISBNs to the library ...", u"Добавление в библиотеку таблицы ISBN ...", u"Додавання до бібліотеки таблиці ISBN ..."},
    {"cisbntabler", u"The table for ISBNs could not be added, the library is as it was: ", u"Таблицу ISBN добавить не удалось, библиотека осталась прежней: ", u"Таблицю ISBN додати не вдалося, бібліотека залишилася такою, як була: "},

    // ---- end

    // ---- New library
    {"lnewlibmenu", u"New library ...", u"Новая библиотека ...", u"Нова бібліотека ..."},
    {"lnewlib", u"New library", u"Новая библиотека", u"Нова бібліотека"},
    {"lnewlibfile", u"New library file:", u"Файл новой библиотеки:", u"Файл нової бібліотеки:"},
    {"lnewlibcs", u"Character set:", u"Кодировка:", u"Кодування:"},
    {"lnewlibuni", u"Unicode (UTF-8): titles in any script", u"Юникод (UTF-8): названия на любом языке",
     u"Юнікод (UTF-8): назви будь-якою мовою"},
    {"lnewlib1251", u"Windows-1251, as earlier versions made libraries", u"Windows-1251, как в прежних версиях",
     u"Windows-1251, як у попередніх версіях"},
    {"lnewlibmake", u"Create", u"Создать", u"Створити"},
    {"cnewlibnopath", u"Type the new library file's path.", u"Введите путь к файлу новой библиотеки.",
     u"Введіть шлях до файлу нової бібліотеки."},
    {"cnewlibexists", u"The file exists already.\rA new library is made only into a new file.",
     u"Файл уже существует.\rНовая библиотека создаётся только в новом файле.",
     u"Файл вже існує.\rНова бібліотека створюється лише в новому файлі."},
    {"cnewlibfail", u"Error! The library has not been made:", u"Ошибка! Библиотека не создана:",
     u"Помилка! Бібліотеку не створено:"},
    {"cnewlibdone", u"New library made:", u"Создана новая библиотека:", u"Створено нову бібліотеку:"},
    {"cnewlibask", u"The new library has been made.\rUse it as the library now?",
     u"Новая библиотека создана.\rПодключить её сейчас?", u"Нову бібліотеку створено.\rПідключити її зараз?"},
    // ---- end

    // ---- Export onto a full disk
    {"cexpdiskfull", u"The disk is full: %1 could not be written. A file that was there is unchanged.",
     u"Диск заполнен: файл %1 не записан. Файл, который там был, не изменён.",
     u"Диск заповнено: файл %1 не записано. Файл, що там був, не змінено."},
    // ---- end

    // ---- Convert to Unicode
    {"lconvuni", u"Convert to Unicode ...", u"Преобразовать в Юникод ...", u"Перетворити на Юнікод ..."},
    {"lconvnewf", u"The new Unicode library file", u"Новый файл библиотеки в Юникоде",
     u"Новий файл бібліотеки в Юнікоді"},
    {"cconvalready", u"This library is in Unicode already.", u"Эта библиотека уже в Юникоде.",
     u"Ця бібліотека вже в Юнікоді."},
    {"cconvexists",
     u"The file exists already.\rThe library is converted only into a new file.",
     u"Файл уже существует.\rБиблиотека преобразуется только в новый файл.",
     u"Файл вже існує.\rБібліотека перетворюється лише в новий файл."},
    {"cconvwork", u"Copying the library into Unicode ...", u"Копирование библиотеки в Юникод ...",
     u"Копіювання бібліотеки в Юнікод ..."},
    {"cconvdone", u"Library converted to Unicode:", u"Библиотека преобразована в Юникод:",
     u"Бібліотеку перетворено на Юнікод:"},
    {"cconvfail", u"Error! The library has not been converted:", u"Ошибка! Библиотека не преобразована:",
     u"Помилка! Бібліотеку не перетворено:"},
    {"cconvstopped", u"The conversion was stopped; no new library was made.",
     u"Преобразование остановлено; новая библиотека не создана.",
     u"Перетворення зупинено; нову бібліотеку не створено."},
    {"cconvask", u"The library has been converted to Unicode.\rUse the new library now?",
     u"Библиотека преобразована в Юникод.\rПодключить новую библиотеку сейчас?",
     u"Бібліотеку перетворено на Юнікод.\rПідключити нову бібліотеку зараз?"},
    {"cbackupstopped", u"The backup was stopped; no backup file was written.",
     u"Резервное копирование остановлено; файл копии не записан.",
     u"Резервне копіювання зупинено; файл копії не записано."},
    {"creststopped", u"The restore was stopped; no library was made.",
     u"Восстановление остановлено; библиотека не создана.",
     u"Відновлення зупинено; бібліотеку не створено."},
    {"cbooklistwork", u"Reading the book list ...", u"Чтение списка книг ...", u"Читання списку книжок ..."},
    {"cbookliststopped", u"Reading the book list was stopped", u"Чтение списка книг остановлено",
     u"Читання списку книжок зупинено"},
    // ---- end
};
// clang-format on

// Texts built with a number, in each form the counted word takes: English one, other; Russian
// and Ukrainian one (1, 21), few (2-4, 22), many (5-20, 0). "%1" is the number.
struct CountedEntry {
    // Looked up by countForms with a plain string comparison over the table, so keys should stay
    // distinct from one another. They live apart from the fixed-text hash: text() does not find
    // them, and keys() does not list them.
    const char *key;
    // Indexed by pluralForm's English result: 0 for a count of exactly 1 (or -1), and 1 for
    // everything else, 0 included. So "loverdue" with 0 reads "0 books are overdue".
    std::array<const char16_t *, 2> en;
    // Indexed 0, 1, 2 by pluralForm: 0 for 1, 21, 101; 1 for 2-4, 22-24, 102; 2 for 0, 5-20,
    // 25-30, 111-114. So "loverdue" with 22 gives "Просрочены 22 книги" and with 12 gives
    // "Просрочено 12 книг".
    std::array<const char16_t *, 3> ru;
    // Follows the same three-way rule as the Russian forms, because pluralForm treats both
    // languages alike; only the wording differs.
    std::array<const char16_t *, 3> ua;
};

// clang-format off
constexpr CountedEntry kCountedEntries[] = {
    {"loverdue",
     {u"%1 book is overdue", u"%1 books are overdue"},
     {u"Просрочена %1 книга", u"Просрочены %1 книги", u"Просрочено %1 книг"},
     {u"Прострочено %1 книжку", u"Прострочено %1 книжки", u"Прострочено %1 книжок"}},
    {"lduelegsoon",
     {u"due within %1 day", u"due within %1 days"},
     {u"срок в ближайший %1 день", u"срок в ближайшие %1 дня", u"срок в ближайшие %1 дней"},
     {u"строк у найближчий %1 день", u"строк у найближчі %1 дні", u"строк у найближчі %1 днів"}},
    {"lprnread",
     {u"Reading the list: %1 row ...", u"Reading the list: %1 rows ..."},
     {u"Чтение списка: %1 строка ...", u"Чтение списка: %1 строки ...", u"Чтение списка: %1 строк ..."},
     {u"Читання списку: %1 рядок ...", u"Читання списку: %1 рядки ...", u"Читання списку: %1 рядків ..."}},
    {"cbatchstored",
     {u"Batch entry: %1 book stored.", u"Batch entry: %1 books stored."},
     {u"Пакетный ввод: сохранена %1 книга.", u"Пакетный ввод: сохранены %1 книги.", u"Пакетный ввод: сохранено %1 книг."},
     {u"Пакетне введення: збережено %1 книжку.", u"Пакетне введення: збережено %1 книжки.", u"Пакетне введення: збережено %1 книжок."}},
    // "%2" is the table's name, filled in after the count.
    {"cconvtable",
     {u"%2: %1 row copied", u"%2: %1 rows copied"},
     {u"%2: скопирована %1 строка", u"%2: скопированы %1 строки", u"%2: скопировано %1 строк"},
     {u"%2: скопійовано %1 рядок", u"%2: скопійовано %1 рядки", u"%2: скопійовано %1 рядків"}},
    {"csqlkeep",
     {u"%1 row will be changed. Keep the change?", u"%1 rows will be changed. Keep the change?"},
     {u"Будет изменена %1 строка. Сохранить изменение?", u"Будут изменены %1 строки. Сохранить изменение?",
      u"Будет изменено %1 строк. Сохранить изменение?"},
     {u"Буде змінено %1 рядок. Зберегти зміну?", u"Буде змінено %1 рядки. Зберегти зміну?",
      u"Буде змінено %1 рядків. Зберегти зміну?"}},
    // The word after the number of days to extend by.
    {"ldays",
     {u"day", u"days"},
     {u"день", u"дня", u"дней"},
     {u"день", u"дні", u"днів"}},
};
// clang-format on

using Texts = std::array<QString, 3>;

// Wraps a table literal without copying it. This is sound only because the literals have static
// storage and outlive every QString made from them. A QString made this way copies its data the
// first time it is changed, as countText's replace does, so the table itself is never written. The
// length is counted up to the first zero character, so a literal's length costs one scan per call.
QString wrap(const char16_t *s)
{
    // The table is static, so the strings can point into it instead of copying.
    return QString::fromRawData(reinterpret_cast<const QChar *>(s),
                                static_cast<qsizetype>(std::char_traits<char16_t>::length(s)));
}

// Built once; labels are refreshed often enough that a linear scan would show.
const QHash<QString, Texts> &index()
{
    // Built on the first call and then reused. Initialising a function-local static is done once,
    // even when threads race for it, so the first lookup pays for the whole table and later ones
    // only hash the key. The returned reference stays valid until the program ends.
    static const QHash<QString, Texts> byKey = [] {
        QHash<QString, Texts> h;
        // Reserves room for every entry up front, so filling the hash does not regrow it.
        h.reserve(static_cast<qsizetype>(std::size(kEntries)));
        for (const Entry &e : kEntries)
            h.insert(QString::fromLatin1(e.key), Texts{wrap(e.en), wrap(e.ru), wrap(e.ua)});
        return h;
    }();
    return byKey;
}

// Maps a language code to a column of Entry and CountedEntry. Anything that is not exactly "ru" or
// "ua", including an empty code, gives 0, the English column. pluralForm also relies on that 0 to
// choose English counting.
int column(const QString &language)
{
    // Exact, lower-case codes only: "RU" or "Ua" fall back to English like any unknown code.
    if (language == u"ru")
        return 1;
    if (language == u"ua")
        return 2;
    return 0;
}

} // namespace

namespace Catalogue
{

// Returns the text of a key in the requested language. An unknown key gives a null QString and not
// the key itself, so a caller that shows the result directly displays nothing for a mistyped key.
// An unknown language gives the English text. Placeholders such as "%1" are left in the result for
// the caller to fill.
QString text(const QString &key, const QString &language)
{
    const auto &byKey = index();
    const auto it = byKey.constFind(key);
    if (it == byKey.cend())
        return QString();
    // Indexes the std::array by the column number; column() returns only 0, 1 or 2, so the index
    // stays in range.
    return (*it)[static_cast<std::size_t>(column(language))];
}

// Lists the keys of the fixed table in table order, not hash order, with a fresh list on every
// call. Counted keys are not included; countedKeys() returns those.
QStringList keys()
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(std::size(kEntries)));
    for (const Entry &e : kEntries)
        list.append(QString::fromLatin1(e.key));
    return list;
}

// Picks the form index for a count. The sign is dropped first, so -1 counts like 1 and -22 like
// 22. English has two forms: exactly one gives 0, any other number gives 1. Russian and Ukrainian
// use the last digit, with 11-14 as exceptions: 21 gives 0, 11 gives 2, 3 gives 1, 13 gives 2, and
// 0 gives 2.
int pluralForm(const QString &language, qint64 count)
{
    const qint64 n = count < 0 ? -count : count;
    if (column(language) == 0)
        return n == 1 ? 0 : 1;
    // A last digit of 1 means the singular form, except 11, 111, 211 and so on, where the last two
    // digits 11 call for the many form.
    if (n % 10 == 1 && n % 100 != 11)
        return 0;
    // A last digit of 2, 3 or 4 means the few form unless the last two digits are 12-14: 22, 33
    // and 104 give 1, while 12, 113 and 214 fall through to 2.
    if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14))
        return 1;
    // Everything left, that is a last digit of 0 or 5-9 and the teens 11-14, takes the many form.
    return 2;
}

// Scans the counted table for the key and returns that entry's forms for the language, in index
// order: two for English, three for Russian and Ukrainian. An unknown key gives an empty list; an
// unknown language gives the English forms. The scan is linear, but the counted table is short.
QStringList countForms(const QString &key, const QString &language)
{
    for (const CountedEntry &e : kCountedEntries) {
        if (key != QLatin1String(e.key))
            continue;
        QStringList forms;
        // Switches on the same column numbers as text(); default covers 0 and so every language
        // other than "ru" and "ua".
        switch (column(language)) {
        case 1:
            for (const char16_t *form : e.ru)
                forms.append(wrap(form));
            break;
        case 2:
            for (const char16_t *form : e.ua)
                forms.append(wrap(form));
            break;
        default:
            for (const char16_t *form : e.en)
                forms.append(wrap(form));
        }
        return forms;
    }
    // An empty list; countText turns it into an empty text through QStringList::value.
    return {};
}

// Builds a counted text in one step. The form is chosen by the count and the same language, and
// then each "%1" is replaced with the count's plain decimal digits, with no locale grouping. For
// example, "loverdue" in "ua" with 5 picks form 2 and gives "Прострочено 5 книжок". Other
// placeholders stay in place: "cconvtable" still holds "%2", which the caller fills in afterwards.
QString countText(const QString &key, const QString &language, qint64 count)
{
    // QStringList::value returns an empty string for an index out of range, so an unknown key
    // gives an empty result instead of failing. For known keys the index fits, since English lists
    // hold two forms and pluralForm returns 0 or 1 for English.
    QString text = countForms(key, language).value(pluralForm(language, count));
    // The replace changes the local copy, which detaches it from the table literal first, so the
    // static text stays as it was for the next call.
    return text.replace(QLatin1String("%1"), QString::number(count));
}

// Lists the keys of the counted table in table order, separately from keys(), so a caller can tell
// which keys go through countText instead of text().
QStringList countedKeys()
{
    QStringList list;
    for (const CountedEntry &e : kCountedEntries)
        list.append(QString::fromLatin1(e.key));
    return list;
}

} // namespace Catalogue
