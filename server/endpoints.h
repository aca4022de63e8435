// The endpoints behind the router. Each writes its own status, headers and
// body. Text replies are "text/plain; charset=utf-8"; empty bodies carry no
// type. Endpoints that act or read work files start with clientIsLocalHost.
#pragma once

#include "server/context.h"

namespace server {

void getVersion(const Context&, const httplib::Request&, httplib::Response&);
void checkAlive(const Context&, const httplib::Request&, httplib::Response&);
void shutdownServ(const Context&, const httplib::Request&, httplib::Response&);
void getResult(const Context&, const httplib::Request&, httplib::Response&);
// {"done","failed","seconds","total"} while a job of the result name runs;
// {"error":why, in Korean,"state":"failed"} after a job that could not write
// its result; else empty.
void getProgress(const Context&, const httplib::Request&, httplib::Response&);
// Checks again the unchecked texts of the result file named by "resfile"
// with the checker named by "checker" (the one the upload ran; the portal
// with a fresh passport key, or offline when there is none): {"TXTCNT":"n"}
// (checkReply), n the texts being checked (0 when there are none);
// {"ERROR":why, in Korean,"TXTCNT":"0"} when it cannot start (a job of the
// name still runs, the result cannot be read); an empty body when no checker
// could be made. POST only, as /cancelCheck.
void recheck(const Context&, const httplib::Request&, httplib::Response&);
void getResFile(const Context&, const httplib::Request&, httplib::Response&);
void uploadXML(const Context&, const httplib::Request&, httplib::Response&);
void saveData(const Context&, const httplib::Request&, httplib::Response&);
void getCues(const Context&, const httplib::Request&, httplib::Response&);
void cancelCheck(const Context&, const httplib::Request&, httplib::Response&);
// POST only (405 otherwise): adds the body's "word" to the user's word list
// (speller/user_words.h): {"added":"1"}, or "0" with a diagnostic line when
// it is no word or the list cannot be written.
void addWord(const Context&, const httplib::Request&, httplib::Response&);
// The page's list of recent work (work_list.h), newest first: a JSON list of
// one object per work ([] for none). POST only.
void listWork(const Context&, const httplib::Request&, httplib::Response&);
// Deletes the work named by "fname" (its running check stopped first):
// {"cancelled":"1" when a check was stopped, else "0","deleted":"1"};
// {"deleted":"0"} for a bad name or a name that is no work, with
// "ERROR":why, in Korean, when its upload could not be removed. POST only.
void deleteWork(const Context&, const httplib::Request&, httplib::Response&);

}  // namespace server
