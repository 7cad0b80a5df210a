// The document's window side: a new document and the view it belongs to.
#include "CKRV330Doc.h"

#include "CKRV330View.h"

BOOL CKRV330Doc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    SetTitle("");
    return TRUE;
}

void CKRV330Doc::AttachView(CKRV330View& view) { view.SetDocument(this); }
