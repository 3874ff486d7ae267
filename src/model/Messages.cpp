/*
 * Keeps three fixed tables of numbered message texts (German, English and Italian) and picks one
 * by language code: 1 is German, 3 is Italian, and any other code reads English. ComposeMessage
 * builds the line shown in a box from a title, the message text with an optional name put into it,
 * and two appended texts, cut to 255 bytes. ShowError passes that line to a MessageSink. Only the
 * error and question kinds produce anything: any other kind gives empty text or 0. Without a sink
 * an error is dropped and a question answers Cancel.
 */
#include "model/Messages.h"

#include "model/Seams.h"
#include "model/Workspace.h"

namespace vx {

namespace {

// Sizes all three tables, and each must fill every entry: MessageText builds a string from
// whatever pointer the index holds.
constexpr int kMessageCount = 52;
// The longest composed message; longer text is cut to this many bytes.
constexpr std::size_t kMaxShown = 255;

// Message n is entry n - 1. Texts are Windows-1252 bytes.
// clang-format off
const char* const kGerman[kMessageCount] = {
    "1 : keine Bit-Bezeichnung bei Bauteil",
    "2 : Assembler (mpasmwin.exe) nicht gefunden !",
    "3 : unbekannter Fehler !",
    "4 : aktuelle Datei wurde noch nicht gespeichert !  Speichern ?",
    "5 : datei konnte nicht gespeichert werden ! Schreibgesch\xFC" "tzt ?",
    "6 : der angegebene Pfad existiert nicht !",
    "7 : die angegebene Datei existiert nicht oder ist schreibgesch\xFC" "tzt !",
    "8 : dieses ist keine Vorlix Datei !",
    "9 : das eingegebene Passwort ist falsch !",
    "10 : externer Editor nicht gefunden !",
    "11 : bei Taktfrequenz !",
    "12 : nur Zahlen erlaubt !",
    "13 : Fehler beim Ausf\xFC" "hren von",
    "14 : ung\xFC" "ltiger Name !",
    "15 : Anzahl der Eing\xE4" "nge mu\xDF" " zwischen 1 und 16 liegen !",
    "16 : Anzahl der Ausg\xE4" "nge mu\xDF" " zwischen 1 und 16 liegen !",
    "17 : unbekannte Variable am Ausgang",
    "18 : unbekannte Variable am Eingang",
    "19 : mu\xDF" " eine 16-Bit-Variable sein",
    "20 : der Wert mu\xDF" " zwischen 0 und 255 bzw. 65535 liegen !",
    "21 : der Wert ist ung\xFC" "ltig !",
    "22 : keine Speicherbank mehr frei bei",
    "23 : unbekannte Variable obere Grenze",
    "24 : unbekannte Variable untere Grenze",
    "25 : Anzahl der Eing\xE4" "nge mu\xDF" " zwischen 2 und 8 liegen !",
    "26 : Anzahl der Ausg\xE4" "nge mu\xDF" " zwischen 2 und 8 liegen !",
    "27 : unbekannte Variable am Select-Eingang",
    "28 : Impulsl\xE4" "nge <min> <max> -",
    "29 : der Name der L\xE4" "nge ist ung\xFC" "ltig !",
    "30 : die Impulsl\xE4" "nge ist ung\xFC" "ltig - Mono-Flop",
    "31 : unbekannter Fehler !",
    "32 : unbekannter Fehler !",
    "33 : ung\xFC" "ltige Periodendauer !",
    "34 : die Impulsl\xE4" "nge ist ung\xFC" "ltig - Timer",
    "35 : soll die Datei im Editor gespeichert werden ? ->",
    "36 : der Pin GP3 kann nur als Eingang benutzt werden !",
    "37 : diesen Pin gibt es nicht ->",
    "38 : der Quelltext ist ung\xFC" "ltig. Der benutzte PIC hat keinen A/D-Wandler !",
    "39 : der Programmspeicher (ROM) des benutzten PIC ist voll !",
    "40 : Objekte w\xFC" "rden den Arbeitsbereich verlassen - Funktion abgebrochen !",
    "41 : Simulation abgebrochen !",
    "42 : untere Grenze ist gr\xF6" "\xDF" "er als obere Grenze !",
    "43 : Wert kleiner 0 oder gr\xF6" "\xDF" "er 255 !",
    "44 : Tabellenl\xE4" "nge !",
    "45 : der Wert am Eingang \xFC" "berschreitet die Tabellenl\xE4" "nge ! Aufruf",
    "46 : keine Tabelle gefunden ->",
    "47 : dieser Anschlu\xDF" " kann nicht ver\xE4" "ndert werden !",
    "48 : Anzahl der Ausg\xE4" "nge mu\xDF" " zwischen 1 und 8 liegen !",
    "49 : Anzahl der Ausg\xE4" "nge mu\xDF" " zwischen 0 und 8 liegen !",
    "50 : Anzahl der Ausg\xE4" "nge mu\xDF" " zwischen 0 und 16 liegen !",
    "51 : bei Ausg\xE4" "ngen !",
    "52 : UART bei diesem PIC nicht verf\xFC" "gbar ->",
};

// Same order and numbering as the German table. The leading number is part of the shown text.
const char* const kEnglish[kMessageCount] = {
    "1 : no bit-name at object",
    "2 : assembler (mpasmwin.exe) not found !",
    "3 : unknown error !",
    "4 : current file not saved ! Save  now ?",
    "5 : couldn't save file ! write protected ?",
    "6 : the path doesn't exit !",
    "7 : the file doesn't exist or is write protected !",
    "8 : this is no Vorlix file !",
    "9 : wrong password !",
    "10 : external editor not found !",
    "11 : at clock-frequency  !",
    "12 : only numbers allowed !",
    "13 : executing",
    "14 : invalid name !",
    "15 : number of inputs must between 1 and 16 !",
    "16 : number of outputs must between 1 and 16 !",
    "17 : unknown variable at output",
    "18 : unknown variable at input",
    "19 : have to be a 16-bit variable",
    "20 : the value must lie between 0 and 255 or 65535 !",
    "21 : the value is invalid !",
    "22 : no free memory bank at",
    "23 : unknown variable upper limit",
    "24 : unknown variable bottom limit",
    "25 : number of inputs must lie between 2 and 8 !",
    "26 : number of outputs must lie between 2 and 8 !",
    "27 : unknown variable at Select-input",
    "28 : Impuls-length <min> <max> -",
    "29 : the name of the length is invalid !",
    "30 : the impuls-length not valid - Mono-Flop",
    "31 : unknown error !",
    "32 : unknown error !",
    "33 : invalid period duration !",
    "34 : the impuls-length not valid - Timer",
    "35 : the file in the editor changed. Save ? ->",
    "36 : the pin GP3 can only be used as input !",
    "37 : the pin doesn't exist ->",
    "38 : the source is invalid. The used PIC has no A/D-convert !",
    "39 : the used PIC is out of memory (ROM) !",
    "40 : objects will leave working-array - function canceled !",
    "41 : simulation canceled !",
    "42 : bottom-limit is greater then upper-limit !",
    "43 : value less 0 or greater 255 !",
    "44 : table-length !",
    "45 : the value at the input exceed table-length ! Call",
    "46 : no table found ->",
    "47 : this pin can't change !",
    "48 : number of outputs must lie between 1 and 8  !",
    "49 : number of outputs must lie between 0 and 8  !",
    "50 : number of outputs must lie between 0 and 16  !",
    "51 : at outputs !",
    "52 : UART not available at this PIC ->",
};

// Same indices as the other two tables, so message n is entry n - 1 here too.
const char* const kItalian[kMessageCount] = {
    "1: specificare il bit-name del blocco funzionale",
    "2 : assembler (mpasmwin.exe) non trovato !",
    "3 : errore sconosciuto !",
    "4 : I dati attuali non sono stati salvati ! Salvare ?",
    "5 : I dati non possono essere salvati ! write protected ?",
    "6 : Il percorso \xE8 inesistente....  exit !",
    "7 : Impossibile trovare il file , oppure il file \xE8 protetto!",
    "8 : I dati non sono in formato Vorlix !",
    "9 : la password non \xE8 corretta !",
    "10 : editor esterno non trovato !",
    "11 : alla frequenza di clock !",
    "12 : sono ammessi solo numeri !",
    "13 : errore durante l'esecuzione di",
    "14 : Il nome non \xE8 valido !",
    "15 : il numero degli ingressi deve essere tra 1 e 16 !",
    "16 : il numero delle uscite deve essere tra 1 e 16 !",
    "17 : variabile sconosciuta in uscita",
    "18 : variabile sconosciuta in ingresso",
    "19 : deve essere una variabile a 16 bit",
    "20 : il valore deve essere tra 0 e 255 oppure 65535 !",
    "21 : il valore non \xE8 valido !",
    "22 : banco memoria esaurito",
    "23 : variabile sconosciuta limite superiore",
    "24 : variabile sconosciuta limite inferiore",
    "25 : il numero degli ingressi deve essere tra 2 e 8 !",
    "26 : il numero delle uscite deve essere tra 2 e 8 !",
    "27 : variabile sconosciuta all'ingresso Select",
    "28 : lunghezza impulso <min> <max> -",
    "29 : il nome della lunghezza non \xE8 valido !",
    "30 : lunghezza impulso non valida - Mono-Flop",
    "31 : errore sconosciuto !",
    "32 : errore sconosciuto !",
    "33 : periodo non valido !",
    "34 : lunghezza impulso non valida - Timer",
    "35 : Editor:  dati sono stati cambiati. Salvare ?",
    "36 : il pin GP3 si pu\xF2 usare solo come ingresso !",
    "37 : il pin non esiste ->",
    "38 : sorgente non valido. Il PIC usato non ha il convertitore A/D !",
    "39 : memoria (ROM) del PIC esaurita !",
    "40 : objects will leave working-array - funzione cancellata !",
    "41 : Simulazione non valida: abortita !",
    "42 : il limite inferiore \xE8 maggiore del limite superiore !",
    "43 : valore minore di 0 o maggiore di 255 !",
    "44 : lunghezza tabella !",
    "45 : il valore in ingresso supera la lunghezza della tabella ! Chiamata",
    "46 : nessuna tabella trovata ->",
    "47 : Gestione pin : questo pin non si pu\xF2 cambiare !",
    "48 : il numero delle uscite deve essere tra 1 e 8 !",
    "49 : il numero delle uscite deve essere tra 0 e 8 !",
    "50 : il numero delle uscite deve essere tra 0 e 16 !",
    "51 : alle uscite !",
    "52 : Gestione UART : questo PIC non dispone di UART",
};
// clang-format on

// Anything but German or Italian reads English, so an unset or damaged
// language byte still gives readable messages.
int Normalize(int language) { return language == 1 || language == 3 ? language : 2; }

}  // namespace

// A number outside 1 to 52, such as 0 or 53, gives an empty text in every language.
std::string MessageText(int language, int number) {
  if (number < 1 || number > kMessageCount) return {};
  switch (Normalize(language)) {
    case 1: return kGerman[number - 1];
    case 3: return kItalian[number - 1];
    default: return kEnglish[number - 1];
  }
}

// Only errors and questions have a title; any other kind gives an empty one.
std::string MessageTitle(int language, int kind) {
  const int lang = Normalize(language);
  if (kind == kMsgError) return lang == 1 ? "Fehler" : lang == 3 ? "Errore" : "Error";
  if (kind == kMsgQuestion) return lang == 1 ? "Hinweis" : lang == 3 ? "Indicazione" : "Hint";
  return {};
}

// The placeholder for an empty entry, in the same three languages.
std::string EmptyEntryText(int language) {
  const int lang = Normalize(language);
  return lang == 1 ? "(leer)" : lang == 3 ? "(vuoto)" : "(empty)";
}

std::string ComposeMessage(int language, int number, int kind, const std::string& text1,
                           const std::string& text2) {
  // Other kinds compose nothing, which matches ShowError showing nothing for them.
  if (kind != kMsgError && kind != kMsgQuestion) return {};
  std::string message = MessageText(language, number);
  std::string first = text1;
  // The assembler that was configured in place of the Windows one; the
  // input-only pin in place of GP3.
  const std::string named = number == 2 ? "mpasmwin.exe" : number == 36 ? "GP3" : "";
  // For messages 2 and 36 a non-empty text1 replaces that fixed word inside the text instead of
  // being appended. For example, number 36 with text1 "GP5" reads "the pin GP5 can only be used as
  // input" in English, and text1 is cleared so it is not added again. When the word is not found,
  // text1 is appended as usual.
  const auto at = named.empty() ? std::string::npos : message.find(named);
  if (!first.empty() && at != std::string::npos) {
    message.replace(at, named.size(), first);
    first.clear();
  }
  // Empty appended texts keep their blanks.
  std::string s = MessageTitle(language, kind) + ' ' + message + ' ' + first + ' ' + text2;
  // The cut counts bytes, not words: a long text2 can end in the middle of a word.
  if (s.size() > kMaxShown) s.resize(kMaxShown);
  return s;
}

// The workspace form: it takes the sink and language from the workspace, then calls the sink-based
// form.
int ShowError(Workspace& ws, int number, int kind, const std::string& text1,
              const std::string& text2) {
  // The user looks at the plan to see why: it shows the tick up to here.
  if (ws.sim.ShowTickSoFar && ws.seams.messages && (kind == kMsgError || kind == kMsgQuestion))
    (*ws.sim.ShowTickSoFar)();
  // The tick hook runs first, so the plan is brought up to date before the box blocks.
  return ShowError(ws.seams.messages, ws.Language, number, kind, text1, text2);
}

int ShowError(MessageSink* sink, int language, int number, int kind, const std::string& text1,
              const std::string& text2) {
  // Returns before the sink is touched, so an unknown kind never opens a box.
  if (kind != kMsgError && kind != kMsgQuestion) return 0;
  // Without a box to show it in, an error is dropped and a question counts as
  // Cancel, the answer that changes nothing.
  if (!sink) return kind == kMsgQuestion ? kAnswerCancel : 0;
  const std::string text = ComposeMessage(language, number, kind, text1, text2);
  // The caption the sink gets is always the English "Error" or "Message"; the localized title is
  // already at the start of the text.
  const int answer = sink->showMessage(kind == kMsgError ? "Error" : "Message", text, kind);
  // An error returns 0 whatever the sink answered.
  if (kind == kMsgError) return 0;
  // A question gives Yes or No as answered; any other answer, such as a closed box, counts as
  // Cancel.
  return answer == kAnswerYes || answer == kAnswerNo ? answer : kAnswerCancel;
}

}  // namespace vx
