// What a graphic asks of the document it was added to: to be taken out of
// the document's list of graphics when the graphic is destroyed.  The
// document implements it, so a graphic needs no knowledge of the document.
#ifndef QRV_RICHTEXT_RICHGRAPHICOWNERC_H
#define QRV_RICHTEXT_RICHGRAPHICOWNERC_H

class RichGraphicC;

class RichGraphicOwnerC {
public:
    virtual void ForgetGraphic(RichGraphicC* graphic) = 0;

protected:
    ~RichGraphicOwnerC() = default;
};

#endif
